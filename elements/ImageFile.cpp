#include "elements/ImageFile.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "core/ImageConversions.h"
#include "elements/ExifOrientation.h"
#include "elements/PictureBudget.h"
#include "elements/PictureHeader.h"

namespace {

std::atomic<std::uint64_t> decoded{0};

// OpenCV's own pixel limit, as its variable "OPENCV_IO_MAX_IMAGE_PIXELS" gives it.
char kOpenCvLimit[] = "OPENCV_IO_MAX_IMAGE_PIXELS=268435456";
constexpr std::size_t kOpenCvLimitName = sizeof("OPENCV_IO_MAX_IMAGE_PIXELS=") - 1;
static_assert(kMaxPicturePixels == 268435456, "kOpenCvLimit says kMaxPicturePixels");

// Entries of the environment that no library reads as it loads: the shell's own.
const char* const kIdleEntries[] = {
    "_=", "OLDPWD=", "SHLVL=", "PWD=", "TERM=", "SHELL=", "HOSTNAME=", "LOGNAME="};
char* displaced_entry = nullptr;

// Whether a value of OPENCV_IO_MAX_IMAGE_PIXELS, as OpenCV reads it (digits, then "KB" or "MB"
// or nothing), is no more than kMaxPicturePixels.
bool KeepsWithinLimit(const char* value)
{
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (; value[digits] >= '0' && value[digits] <= '9'; ++digits) {
        if (digits >= 12)
            return false;
        number = number * 10 + std::uint64_t(value[digits] - '0');
    }
    const char* suffix = value + digits;
    const std::uint64_t unit =
        *suffix == 0 ? 1
        : std::strcmp(suffix, "KB") == 0 || std::strcmp(suffix, "Kb") == 0 || std::strcmp(suffix, "kb") == 0
            ? 1024
        : std::strcmp(suffix, "MB") == 0 || std::strcmp(suffix, "Mb") == 0 || std::strcmp(suffix, "mb") == 0
            ? 1024 * 1024
            : 0;
    return digits > 0 && unit != 0 && number * unit <= kMaxPicturePixels;
}

// OpenCV reads its limit once, as its library loads. The C library sets up its environment
// only after the executable's .preinit_array has run, from the same array, so this changes the
// array itself: the limit takes the place of a larger one, or of an entry no library reads
// as it loads, which goes back before main. With neither, OpenCV keeps its own limit and the
// header check alone holds.
void LimitOpenCvPictures(int, char**, char** environment)
{
    char** idle = nullptr;
    for (char** entry = environment; entry && *entry; ++entry) {
        if (std::strncmp(*entry, kOpenCvLimit, kOpenCvLimitName) == 0) {
            if (!KeepsWithinLimit(*entry + kOpenCvLimitName))
                *entry = kOpenCvLimit;
            return;
        }
        for (const char* name : kIdleEntries)
            if (!idle && std::strncmp(*entry, name, std::strlen(name)) == 0)
                idle = entry;
    }
    if (idle) {
        displaced_entry = *idle;
        *idle = kOpenCvLimit;
    }
}

__attribute__((section(".preinit_array"),
               used)) void (*const kLimitOpenCvPictures)(int, char**, char**) = LimitOpenCvPictures;

// After every library's initialisers, before main.
__attribute__((constructor)) void PutBackDisplacedEntry()
{
    if (displaced_entry)
        putenv(displaced_entry);
}

// Holds every signature read here; the size may lie further in (a JPEG's frame header comes
// after its EXIF and colour profile segments), but is read from the whole file for a frame.
constexpr std::size_t kSignatureBytes = 4096;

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
