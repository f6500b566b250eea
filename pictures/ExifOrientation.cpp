#include "pictures/ExifOrientation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <opencv2/core.hpp>

namespace {

const std::uint16_t kOrientationTag = 0x0112;
const std::uint16_t kShortType = 3;

// A TIFF structure (the body of an EXIF block) of `size` bytes, in its own byte order.
class TiffView {
public:
    TiffView(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    bool Has(std::size_t at, std::size_t bytes) const { return at <= size_ && bytes <= size_ - at; }
    bool ReadByteOrder()
    {
        if (!Has(0, 2))
            return false;
        if (data_[0] == 'I' && data_[1] == 'I')
            little_endian_ = true;
        else if (data_[0] == 'M' && data_[1] == 'M')
            little_endian_ = false;
        else
            return false;
        return true;
    }
    // Callers check Has first.
    std::uint16_t Read16(std::size_t at) const
    {
        const unsigned first = data_[at];
        const unsigned second = data_[at + 1];
        return static_cast<std::uint16_t>(little_endian_ ? first | second << 8 : first << 8 | second);
    }
    std::uint32_t Read32(std::size_t at) const
    {
        const std::uint32_t first = Read16(at);
        const std::uint32_t second = Read16(at + 2);
        return little_endian_ ? first | second << 16 : first << 16 | second;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool little_endian_ = true;
};

// The orientation entry of the first image directory; 1 when there is none.
int TiffOrientation(TiffView tiff)
{
    if (!tiff.ReadByteOrder() || !tiff.Has(2, 6) || tiff.Read16(2) != 42)
        return 1;
    const std::size_t directory = tiff.Read32(4);
    if (!tiff.Has(directory, 2))
        return 1;
    const std::size_t entries = tiff.Read16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (!tiff.Has(entry, 12))
            return 1;
        if (tiff.Read16(entry) != kOrientationTag)
            continue;
        const int orientation = tiff.Read16(entry + 8);
        const bool valid = tiff.Read16(entry + 2) == kShortType && orientation >= 1 && orientation <= 8;
        return valid ? orientation : 1;
    }
    return 1;
}

bool IsStandaloneMarker(unsigned char marker)
{
    return marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

int JpegExifOrientation(const unsigned char* bytes, std::size_t size)
{
    if (!bytes || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 1;
    static const unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    // The segments before the picture data; each step moves on by at least one byte.
    std::size_t at = 2;
    while (at + 4 <= size && bytes[at] == 0xFF) {
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF || IsStandaloneMarker(marker)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        // Start of scan or end of image: no EXIF block came before the picture.
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2 || length > size - at - 2)
            return 1;
        const std::size_t body = at + 4;
        const std::size_t body_size = length - 2;
        if (marker == 0xE1 && body_size >= sizeof(kExifHeader) &&
            std::memcmp(&bytes[body], kExifHeader, sizeof(kExifHeader)) == 0)
            return TiffOrientation(
                TiffView(&bytes[body + sizeof(kExifHeader)], body_size - sizeof(kExifHeader)));
        at = body + body_size;
    }
    return 1;
}

void TurnUpright(cv::Mat& image, int orientation)
{
    if (orientation < 2 || orientation > 8)
        return;
    // A quarter turn is a transpose, which needs a picture of its own, and a mirror; mirrors
    // work in place, so the picture is never held three times.
    if (orientation >= 5) {
        cv::Mat transposed;
        cv::transpose(image, transposed);
        image = transposed;
    }
    switch (orientation) {
    case 2:
    case 6:
        cv::flip(image, image, 1);
        break;
    case 3:
    case 7:
        cv::flip(image, image, -1);
        break;
    case 4:
    case 8:
        cv::flip(image, image, 0);
        break;
    default:
        break;
    }
}
