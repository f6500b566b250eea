/*
 * FormatOf tries the fixed signatures at offset 0 in table order, then the WebP pair, then the
 * netpbm family. ReadPictureHeader passes the same checked view to the header reader of the format
 * found, and kUnknown is returned with every other field left at its default. SetDecodedPicture
 * records a size only when both sides are non-zero, and MoreThan compares that size with a limit
 * without multiplying.
 */
#include "elements/PictureHeader.h"

#include "elements/CodecHeaders.h"

namespace {

// The six characters that std::isspace accepts in the C locale, tested directly so the locale
// cannot change the answer.
bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct Signature {
    PictureFormat format;
    const char* bytes;
    std::size_t size;
};

// The first entry that matches wins, and a longer signature is compared only as far as its stated
// size.
const Signature kSignatures[] = {
    {PictureFormat::kPng, "\x89PNG\r\n\x1a\n", 8},
    {PictureFormat::kJpeg, "\xff\xd8", 2},
    {PictureFormat::kBmp, "BM", 2},
    {PictureFormat::kTiff, "II\x2a\x00", 4},
    {PictureFormat::kTiff, "MM\x00\x2a", 4},
    {PictureFormat::kTiff, "II\x2b\x00", 4},
    {PictureFormat::kTiff, "MM\x00\x2b", 4},
    {PictureFormat::kSunRaster, "\x59\xa6\x6a\x95", 4},
    {PictureFormat::kRadianceHdr, "#?RADIANCE", 10},
    {PictureFormat::kRadianceHdr, "#?RGBE", 6},
    {PictureFormat::kJpeg2000, "\x00\x00\x00\x0cjP  \r\n\x87\n", 12},
    {PictureFormat::kJpeg2000, "\xff\x4f\xff\x51", 4},
    {PictureFormat::kOpenExr, "\x76\x2f\x31\x01", 4},
};

// The netpbm family: 'P', a kind, a blank.
PictureFormat NetpbmFormat(const ByteView& bytes)
{
    // At least three bytes are needed: "P5\n" gives kNetpbm, "P7 " gives kPam, "Pf\t" gives kPfm,
    // while "P8 " and "P5x" give kUnknown.
    if (!bytes.Has(0, 3) || bytes.At(0) != 'P' || !IsBlank(bytes.At(2)))
        return PictureFormat::kUnknown;
    const unsigned char kind = bytes.At(1);
    if (kind >= '1' && kind <= '6')
        return PictureFormat::kNetpbm;
    if (kind == '7')
        return PictureFormat::kPam;
    if (kind == 'F' || kind == 'f')
        return PictureFormat::kPfm;
    return PictureFormat::kUnknown;
}

PictureFormat FormatOf(const ByteView& bytes)
{
    for (const Signature& signature : kSignatures) {
        if (bytes.Matches(0, signature.bytes, signature.size))
            return signature.format;
    }
    // WebP needs two matches, "RIFF" at offset 0 and "WEBP" at offset 8, with the four bytes
    // between not checked.
    if (bytes.Matches(0, "RIFF", 4) && bytes.Matches(8, "WEBP", 4))
        return PictureFormat::kWebP;
    return NetpbmFormat(bytes);
}

}  // namespace

void SetDecodedPicture(PictureHeader& header, std::uint64_t width, std::uint64_t height,
                       std::uint64_t channels, std::uint64_t sample_bytes)
{
    // A zero side leaves the header unsized and every size field as it was.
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
    // Dividing instead of multiplying cannot overflow: with a limit of 100 and width 30, 100 / 30
    // = 3, so height 4 (120 pixels) is more and height 3 (90) is not.
    return sized && width != 0 && height > max_pixels / width;
}

PictureHeader ReadPictureHeader(const unsigned char* data, std::size_t size)
{
    const ByteView bytes(data, size);
    PictureHeader header;
    header.format = FormatOf(bytes);
    switch (header.format) {
    // An unknown format gets no header reader and stays unsized.
    case PictureFormat::kUnknown:
        break;
    case PictureFormat::kPng:
        ReadPngHeader(bytes, header);
        break;
    case PictureFormat::kJpeg:
        ReadJpegHeader(bytes, header);
        break;
    case PictureFormat::kBmp:
        ReadBmpHeader(bytes, header);
        break;
    case PictureFormat::kNetpbm:
        ReadNetpbmHeader(bytes, header);
        break;
    case PictureFormat::kPam:
        ReadPamHeader(bytes, header);
        break;
    case PictureFormat::kPfm:
        ReadPfmHeader(bytes, header);
        break;
    case PictureFormat::kTiff:
        ReadTiffHeader(bytes, header);
        break;
    case PictureFormat::kWebP:
        ReadWebPHeader(bytes, header);
        break;
    case PictureFormat::kSunRaster:
        ReadSunRasterHeader(bytes, header);
        break;
    case PictureFormat::kRadianceHdr:
        ReadRadianceHeader(bytes, header);
        break;
    case PictureFormat::kJpeg2000:
        ReadJpeg2000Header(bytes, header);
        break;
    case PictureFormat::kOpenExr:
        ReadOpenExrHeader(bytes, header);
        break;
    }
    return header;
}
