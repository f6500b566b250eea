#include "pictures/PictureDecode.h"

#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "core/ImageConversions.h"
#include "pictures/BmpDecoder.h"
#include "pictures/ExifOrientation.h"
#include "pictures/JpegDecoder.h"
#include "pictures/ListedFormats.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeader.h"

namespace {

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

cv::Mat DecodeAs(const unsigned char* data, std::size_t size, PictureFormat format, int flags,
                 const std::string& file, cv::Mat placed, std::string& warning)
{
    const ListedFormat* listed = FindListedFormat(format);
    if (!listed)
        return cv::Mat();
    try {
        if (listed->decoding == PictureDecoding::kLibjpeg)
            return DecodeJpeg(data, size, flags, warning);
        if (listed->decoding == PictureDecoding::kOpenCvFromFile)
            return file.empty() ? cv::Mat() : cv::imread(file, flags);
        if (listed->decoding == PictureDecoding::kBmp)
            return DecodeBmp(std::vector<unsigned char>(data, data + size), flags, warning);
        // A header over the bytes: imdecode copies nothing it reads from memory.
        const cv::Mat bytes(1, static_cast<int>(size), CV_8UC1, const_cast<unsigned char*>(data));
        // Empty when it fails, whatever it left in the place.
        return cv::imdecode(bytes, flags, &placed);
    } catch (const cv::Exception&) {
        // A stream OpenCV gives up on.
        return cv::Mat();
    }
}

}  // namespace

DecodedPicture DecodePicture(const unsigned char* data, std::size_t size, int flags, const std::string& file,
                             const PicturePlace& place)
{
    DecodedPicture decoded;
    const PictureHeader header = ReadPictureHeader(data, size);
    // What tells no size here is not decoded: nothing could be checked.
    if (!header.sized)
        return decoded;
    decoded.width = header.width;
    decoded.height = header.height;
    decoded.bytes = BytesToRead(header, flags, header.orientation != 1, size);
    if (header.MoreThan(kMaxPicturePixels) || decoded.bytes > kMaxPictureBytes) {
        decoded.status = DecodeStatus::kTooLarge;
        return decoded;
    }
    decoded.handed = true;
    const bool scaled = NeedsScaling(header);
    const ListedFormat* listed = FindListedFormat(header.format);
    const bool in_place = place && flags == cv::IMREAD_COLOR && !scaled && header.orientation == 1 &&
                          listed && listed->decoding == PictureDecoding::kOpenCvFromMemory;
    const cv::Mat placed =
        in_place ? place(static_cast<int>(header.height), static_cast<int>(header.width), CV_8UC3)
                 : cv::Mat();
    // Scaled at the file's own depth, before a converting read would drop the low bits.
    cv::Mat image = DecodeAs(data, size, header.format, scaled ? cv::IMREAD_UNCHANGED : flags, file, placed,
                             decoded.remarks);
    if (image.empty()) {
        // The reader says why there is no picture.
        decoded.remarks.clear();
        decoded.status = DecodeStatus::kUndecodable;
        return decoded;
    }
    if (scaled) {
        ScaleToFullRange(image, header.max_value);
        if (flags == cv::IMREAD_COLOR)
            ToEightBit(image, image, ChannelsWanted::Colour);
    }
    TurnUpright(image, header.orientation);
    decoded.picture = image;
    decoded.status = DecodeStatus::kPicture;
    return decoded;
}

std::string TooManyPixels(std::uint64_t width, std::uint64_t height, const std::string& has)
{
    return "the picture is too large to read whole: " + has + " " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels, more than the " + std::to_string(kMaxPicturePixels / 1000000) +
           " million a picture may have";
}
