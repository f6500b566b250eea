/*
 * Finds the listed format whose signature or start test matches the given bytes and lets that
 * format's reader fill in the header. A size is recorded only through SetDecodedPicture, which
 * refuses a zero width or height.
 */
#include "pictures/PictureHeader.h"

#include <string>

#include "pictures/CodecHeaders.h"
#include "pictures/ListedFormats.h"

namespace {

const ListedFormat* FormatOf(const ByteView& bytes)
{
    // Formats are tried in list order and the first match wins; a format's signatures are tried
    // before its begins_as test.
    for (const ListedFormat& listed : ListedFormats()) {
        for (const std::string& signature : listed.signatures)
            if (bytes.Matches(0, signature.data(), signature.size()))
                return &listed;
        if (listed.begins_as && listed.begins_as(bytes))
            return &listed;
    }
    return nullptr;
}

}  // namespace

void SetDecodedPicture(PictureHeader& header, std::uint64_t width, std::uint64_t height,
                       std::uint64_t channels, std::uint64_t sample_bytes)
{
    // A zero side leaves sized false and every size field as it was, so MoreThan stays false.
    if (width == 0 || height == 0)
        return;
    header.sized = true;
    header.width = width;
    header.height = height;
    header.channels = channels;
    header.sample_bytes = sample_bytes;
}

bool PictureHeader::MoreThan(std::uint64_t max_pixels) const
{
    // Divides rather than multiplies, so width times height cannot overflow: with width 4000 and
    // max_pixels 12000000, any height above 3000 counts as more.
    return sized && width != 0 && height > max_pixels / width;
}

PictureHeader ReadPictureHeader(const unsigned char* data, std::size_t size)
{
    const ByteView bytes(data, size);
    PictureHeader header;
    // Unmatched bytes give the default header: kUnknown, unsized, orientation 1.
    if (const ListedFormat* listed = FormatOf(bytes)) {
        header.format = listed->format;
        listed->read_header(bytes, header);
    }
    return header;
}
