/*
 * Reads an image file's bytes once and checks the size its header declares against the pixel and
 * byte budgets, handing the bytes to a PictureDecoder only when both hold; Describe turns the
 * outcome into a log line. Before main, a .preinit_array entry passes the process environment to
 * PutOpenCvPixelLimit and keeps the entry it returns, which a constructor then puts back with
 * putenv.
 */
#include "pictures/ImageFile.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "pictures/OpenCvPixelLimit.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeader.h"

namespace {

// Set only by LimitOpenCvPictures and read only by PutBackDisplacedEntry; null leaves the
// environment as it is.
char* displaced_entry = nullptr;

// The C library sets up its environment from the process's array only after the executable's
// .preinit_array has run, and OpenCV reads its limit as its library loads, right after.
void LimitOpenCvPictures(int, char**, char** environment)
{
    displaced_entry = PutOpenCvPixelLimit(environment);
}

// The loader calls each pointer in .preinit_array with argc, argv and the environment, so the
// signature must match; used keeps the pointer from being dropped although nothing refers to it.
__attribute__((section(".preinit_array"),
               used)) void (*const kLimitOpenCvPictures)(int, char**, char**) = LimitOpenCvPictures;

// After every library's initialisers, before main.
__attribute__((constructor)) void PutBackDisplacedEntry()
{
    if (displaced_entry)
        putenv(displaced_entry);
}

}  // namespace

std::string ImageFileOutcome::Describe(const std::string& path) const
{
    if (file.problem == FileProblem::kNotRegular)
        return "Not a regular file: " + path;
    if (!file.Ok())
        return "Could not read image " + path + ": " + file.Describe();
    // Dividing instead of multiplying keeps width times height from overflowing: for 20000 x
    // 20000, 268435456 / 20000 = 13421 < 20000, so the pixel count is named rather than the bytes.
    if (too_large && width > kMaxPicturePixels / height)
        return "Could not read image " + path + ": it declares " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, more than the " + std::to_string(kMaxPicturePixels) +
               " a picture may have";
    if (too_large)
        return "Could not read image " + path + ": the picture is too large to read whole: its " +
               std::to_string(width) + " x " + std::to_string(height) + " pixels take " +
               std::to_string(MegabytesUp(bytes)) + " MB to read, more than the " +
               std::to_string(MegabytesUp(kMaxPictureBytes)) + " MB a picture may take";
    return "Could not decode image " + path;
}

cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome, PictureDecoder& decoder)
{
    outcome = ImageFileOutcome();
    std::vector<unsigned char> bytes;
    outcome.file = ReadRegularFile(path, kMaxImageFileBytes, bytes);
    // An empty file that was read without error gives no size, so Describe falls through to the
    // plain decode line.
    if (!outcome.file.Ok() || bytes.empty())
        return cv::Mat();
    const PictureHeader header = ReadPictureHeader(bytes.data(), bytes.size());
    // What tells no size here is not decoded: nothing could be checked.
    if (!header.sized)
        return cv::Mat();
    const bool turned = header.orientation != 1;
    outcome.width = header.width;
    outcome.height = header.height;
    outcome.bytes = BytesToRead(header, flags, turned, bytes.size());
    if (header.MoreThan(kMaxPicturePixels) || outcome.bytes > kMaxPictureBytes) {
        outcome.too_large = true;
        return cv::Mat();
    }
    // The bytes are moved, not copied, into the decoder.
    return decoder.Decode(std::move(bytes), header, flags);
}

cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome)
{
    // A fresh decoder for each call, so nothing from an earlier read is reused.
    PictureDecoder decoder;
    return ReadImageFile(path, flags, outcome, decoder);
}

std::uint64_t PicturesDecoded()
{
    return PictureDecoder::PicturesHanded();
}
