#include "elements/ImageFile.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "core/ImageConversions.h"
#include "elements/ExifOrientation.h"
#include "elements/OpenCvPixelLimit.h"
#include "elements/PictureBudget.h"
#include "elements/PictureHeader.h"

namespace {

std::atomic<std::uint64_t> decoded{0};

// Holds every signature read here; the size may lie further in (a JPEG's frame header comes
// after its EXIF and colour profile segments), but is read from the whole file for a frame.
constexpr std::size_t kSignatureBytes = 4096;

char* displaced_entry = nullptr;

// The C library sets up its environment from the process's array only after the executable's
// .preinit_array has run, and OpenCV reads its limit as its library loads, right after.
void LimitOpenCvPictures(int, char**, char** environment)
{
    displaced_entry = PutOpenCvPixelLimit(environment);
}

__attribute__((section(".preinit_array"),
               used)) void (*const kLimitOpenCvPictures)(int, char**, char**) = LimitOpenCvPictures;

// After every library's initialisers, before main.
__attribute__((constructor)) void PutBackDisplacedEntry()
{
    if (displaced_entry)
        putenv(displaced_entry);
}

// OpenCV hands on the samples of a netpbm or PAM file as stored, but for the 8-bit text
// forms, which it scales itself, and a PAM of largest value 1, which it reads as bits of 0
// or 255.
bool NeedsScaling(const PictureHeader& header)
{
    const bool netpbm = header.format == PictureFormat::kNetpbm || header.format == PictureFormat::kPam;
    const std::uint64_t value = header.max_value;
    if (!netpbm || value == 0 || value == 255 || value >= 65535)
        return false;
    if (header.format == PictureFormat::kPam)
        return value != 1;
    return !(header.text_samples && value < 256);
}

// From 0..max_value to the full range of the samples' depth.
void ScaleToFullRange(cv::Mat& image, std::uint64_t max_value)
{
    const double full = image.depth() == CV_16U ? 65535.0 : 255.0;
    image.convertTo(image, -1, full / static_cast<double>(max_value));
}

cv::Mat Decode(const std::vector<unsigned char>& bytes, const PictureHeader& header, int flags)
{
    ++decoded;
    const bool scaled = NeedsScaling(header);
    // Scaled at the file's own depth, before a converting read would drop the low bits.
    cv::Mat image = cv::imdecode(bytes, scaled ? cv::IMREAD_UNCHANGED : flags);
    if (image.empty())
        return image;
    if (scaled) {
        ScaleToFullRange(image, header.max_value);
        if (flags == cv::IMREAD_COLOR)
            ToEightBit(image, image, ChannelsWanted::Colour);
    }
    // OpenCV turns a picture by its EXIF orientation only when it converts it as well.
    if (flags == cv::IMREAD_UNCHANGED)
        TurnUpright(image, JpegExifOrientation(bytes));
    return image;
}

}  // namespace

std::string ImageFileOutcome::Describe(const std::string& path) const
{
    if (file.problem == FileProblem::kNotRegular)
        return "Not a regular file: " + path;
    if (!file.Ok())
        return "Could not read image " + path + ": " + file.Describe();
    if (too_large && width > kMaxPicturePixels / height)
        return "Could not read image " + path + ": it declares " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, more than the " + std::to_string(kMaxPicturePixels) +
               " a picture may have";
    if (too_large)
        return "Could not read image " + path + ": its " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels take " + std::to_string(bytes) +
               " bytes to read, more than the " + std::to_string(kMaxPictureBytes) + " a picture may take";
    return "Could not decode image " + path;
}

cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome)
{
    outcome = ImageFileOutcome();
    std::vector<unsigned char> bytes;
    outcome.file = ReadRegularFile(path, kMaxImageFileBytes, bytes);
    if (!outcome.file.Ok() || bytes.empty())
        return cv::Mat();
    const PictureHeader header = ReadPictureHeader(bytes.data(), bytes.size());
    // What tells no size here is not decoded: nothing could be checked.
    if (!header.sized)
        return cv::Mat();
    const bool turned = header.format == PictureFormat::kJpeg && JpegExifOrientation(bytes) != 1;
    outcome.width = header.width;
    outcome.height = header.height;
    outcome.bytes = BytesToRead(header, flags, turned, bytes.size());
    if (header.MoreThan(kMaxPicturePixels) || outcome.bytes > kMaxPictureBytes) {
        outcome.too_large = true;
        return cv::Mat();
    }
    try {
        return Decode(bytes, header, flags);
    } catch (const cv::Exception&) {
        // A stream OpenCV gives up on.
        return cv::Mat();
    }
}

bool IsPictureFile(const std::string& path)
{
    const std::vector<unsigned char> start = ReadRegularFileStart(path, kSignatureBytes);
    return ReadPictureHeader(start.data(), start.size()).format != PictureFormat::kUnknown;
}

std::uint64_t PicturesDecoded()
{
    return decoded.load();
}
