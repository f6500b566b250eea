#include "pictures/PictureDecoder.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <utility>

#include <opencv2/imgcodecs.hpp>

#include "core/ImageConversions.h"
#include "core/RegularFile.h"
#include "pictures/BmpDecoder.h"
#include "pictures/CerrCatch.h"
#include "pictures/ExifOrientation.h"
#include "pictures/JpegDecoder.h"
#include "pictures/PictureBudget.h"
#include "pictures/ListedFormats.h"
#include "pictures/RoutineNotes.h"

namespace {

std::atomic<std::uint64_t> handed{0};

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

// For the formats OpenCV decodes only from a file: the very bytes that were checked, in an
// anonymous file in memory, which has no name in any folder and goes with its descriptor.
cv::Mat DecodeFromMemoryFile(const std::vector<unsigned char>& bytes, int flags)
{
    const int file = ::memfd_create("orvane-picture", MFD_CLOEXEC);
    if (file < 0)
        return cv::Mat();
    cv::Mat image;
    try {
        if (WriteWhole(file, bytes.data(), bytes.size()).Ok())
            image = cv::imread("/proc/self/fd/" + std::to_string(file), flags);
    } catch (const cv::Exception&) {
        // A stream OpenCV gives up on.
    }
    ::close(file);
    return image;
}

cv::Mat DecodeAs(const std::vector<unsigned char>& bytes, PictureFormat format, int flags,
                 std::string& warning)
{
    const ListedFormat* listed = FindListedFormat(format);
    if (!listed)
        return cv::Mat();
    if (listed->decoding == PictureDecoding::kLibjpeg)
        return DecodeJpeg(bytes, flags, warning);
    if (listed->decoding == PictureDecoding::kOpenCvFromFile)
        return DecodeFromMemoryFile(bytes, flags);
    if (listed->decoding == PictureDecoding::kBmp)
        return DecodeBmp(bytes, flags, warning);
    try {
        return cv::imdecode(bytes, flags);
    } catch (const cv::Exception&) {
        return cv::Mat();
    }
}

// The message of a line of OpenCV's logger, "[ WARN:0@0.1] global <file> (<line>) <function>
// <message>"; any other line as it is.
std::string MessageOf(const std::string& line)
{
    if (line.empty() || line[0] != '[')
        return line;
    const std::size_t number_end = line.find(") ");
    const std::size_t function_end =
        number_end == std::string::npos ? number_end : line.find(' ', number_end + 2);
    return function_end == std::string::npos ? line : line.substr(function_end + 1);
}

// The messages of the lines but routine notes, joined by "; ".
std::string Messages(const std::string& text)
{
    std::istringstream lines(text);
    std::string joined;
    for (std::string line; std::getline(lines, line);) {
        const std::string message = MessageOf(line);
        if (!message.empty() && !IsRoutineNote(message))
            joined += (joined.empty() ? "" : "; ") + message;
    }
    return joined;
}

cv::Mat DecodeAnew(const std::vector<unsigned char>& bytes, const PictureHeader& header, int flags,
                   std::string& remarks)
{
    ++handed;
    const bool scaled = NeedsScaling(header);
    cv::Mat image;
    {
        CerrCatch said;
        // Scaled at the file's own depth, before a converting read would drop the low bits.
        image = DecodeAs(bytes, header.format, scaled ? cv::IMREAD_UNCHANGED : flags, remarks);
        if (remarks.empty())
            remarks = Messages(said.Text());
    }
    if (image.empty()) {
        // The reader says why there is no picture.
        remarks.clear();
        return image;
    }
    if (scaled) {
        ScaleToFullRange(image, header.max_value);
        if (flags == cv::IMREAD_COLOR)
            ToEightBit(image, image, ChannelsWanted::Colour);
    }
    TurnUpright(image, header.orientation);
    return image;
}

}  // namespace

cv::Mat PictureDecoder::Decode(std::vector<unsigned char>&& bytes, const PictureHeader& header, int flags)
{
    // The same bytes give the same picture; what the decoder said of them was said already.
    if (known_ && flags == flags_ && bytes == bytes_) {
        if (kept_)
            return picture_.clone();
        std::string said_before;
        return DecodeAnew(bytes_, header, flags, said_before);
    }
    // Not held beside the new one.
    picture_.release();
    cv::Mat image = DecodeAnew(bytes, header, flags, remarks_);
    bytes_ = std::move(bytes);
    flags_ = flags;
    known_ = true;
    // Kept only where it and the frame's copy of it fit the budget together.
    kept_ = 2 * image.total() * image.elemSize() <= keep_bytes_;
    if (!kept_)
        return image;
    picture_ = image;
    return image.clone();
}

std::string PictureDecoder::TakeRemarks()
{
    return std::exchange(remarks_, std::string());
}

std::uint64_t PictureDecoder::PicturesHanded()
{
    return handed.load();
}
