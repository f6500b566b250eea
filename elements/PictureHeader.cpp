#include "elements/PictureHeader.h"

#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

// The bytes, read only where they are.
class ByteView {
public:
    ByteView(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Size() const { return size_; }
    bool Has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
    // Callers check Has first.
    unsigned char At(std::size_t at) const { return data_[at]; }
    bool Matches(std::size_t at, const char* text, std::size_t count) const
    {
        return Has(at, count) && std::memcmp(data_ + at, text, count) == 0;
    }
    // The unsigned number in `count` bytes (at most 8) from `at`; 0 beyond the end.
    std::uint64_t Number(std::size_t at, std::size_t count, bool big_endian) const
    {
        if (!Has(at, count))
            return 0;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= std::uint64_t(data_[at + i]) << (8 * (big_endian ? count - 1 - i : i));
        return value;
    }
    std::uint64_t Big(std::size_t at, std::size_t count) const { return Number(at, count, true); }
    std::uint64_t Little(std::size_t at, std::size_t count) const { return Number(at, count, false); }

private:
    const unsigned char* data_;
    std::size_t size_;
};

void SetSize(PictureHeader& header, std::uint64_t width, std::uint64_t height)
{
    header.width = width;
    header.height = height;
    header.sized = true;
}

// For headers whose fields come in any order.
void SetSize(PictureHeader& header, const std::optional<std::uint64_t>& width,
             const std::optional<std::uint64_t>& height)
{
    if (width && height)
        SetSize(header, *width, *height);
}

// The magnitude of a two's complement 32-bit number: a bitmap stored top-down has a negative
// height.
std::uint64_t Magnitude32(std::uint64_t value)
{
    return value & 0x80000000u ? (~value + 1) & 0xFFFFFFFFu : value;
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The text headers of the netpbm, PAM and PFM formats: decimal fields between blanks and
// comments that run from '#' to the end of the line.
class TextFields {
public:
    TextFields(const ByteView& bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    // The next field as a decimal number, as large as fits; false when the field is none, or
    // runs to the end of the bytes and so may go on beyond them.
    bool Number(std::uint64_t& value)
    {
        SkipBlanks();
        if (!bytes_.Has(at_, 1) || !IsDigit(bytes_.At(at_)))
            return false;
        value = 0;
        for (; bytes_.Has(at_, 1) && IsDigit(bytes_.At(at_)); ++at_) {
            const unsigned digit = bytes_.At(at_) - '0';
            value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
        }
        return bytes_.Has(at_, 1);
    }
    // The next field is the keyword; it is passed when it is.
    bool Keyword(const char* word)
    {
        SkipBlanks();
        const std::size_t length = std::strlen(word);
        if (!bytes_.Matches(at_, word, length) ||
            (bytes_.Has(at_ + length, 1) && !IsBlank(bytes_.At(at_ + length))))
            return false;
        at_ += length;
        return true;
    }
    // Passes the next field, whatever it is; false at the end of the bytes.
    bool Skip()
    {
        SkipBlanks();
        const std::size_t start = at_;
        while (bytes_.Has(at_, 1) && !IsBlank(bytes_.At(at_)))
            ++at_;
        return at_ != start;
    }
    void SkipLine()
    {
        while (bytes_.Has(at_, 1) && bytes_.At(at_) != '\n')
            ++at_;
    }
    std::size_t At() const { return at_; }

private:
    void SkipBlanks()
    {
        while (bytes_.Has(at_, 1)) {
            if (bytes_.At(at_) == '#')
                SkipLine();
            else if (IsBlank(bytes_.At(at_)))
                ++at_;
            else
                return;
        }
    }

    const ByteView& bytes_;
    std::size_t at_;
};

// The next text field as a number, when it is one.
std::optional<std::uint64_t> NumberField(TextFields& fields)
{
    std::uint64_t value = 0;
    return fields.Number(value) ? std::optional<std::uint64_t>(value) : std::nullopt;
}

void ReadPng(const ByteView& bytes, PictureHeader& header)
{
    if (bytes.Matches(12, "IHDR", 4) && bytes.Has(16, 8))
        SetSize(header, bytes.Big(16, 4), bytes.Big(20, 4));
}

bool IsStartOfFrame(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The segments up to the frame header, passing over stray bytes between them as the decoder
// does.
void ReadJpeg(const ByteView& bytes, PictureHeader& header)
{
    std::size_t at = 2;
    for (;;) {
        while (bytes.Has(at, 1) && bytes.At(at) != 0xFF)
            ++at;
        while (bytes.Has(at, 1) && bytes.At(at) == 0xFF)
            ++at;
        if (!bytes.Has(at, 3))
            return;
        const unsigned char marker = bytes.At(at++);
        // Start of scan or end of image: no frame header came before the picture data.
        if (marker == 0xDA || marker == 0xD9)
            return;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (IsStartOfFrame(marker)) {
            if (bytes.Has(at, 7))
                SetSize(header, bytes.Big(at + 5, 2), bytes.Big(at + 3, 2));
            return;
        }
        const std::size_t length = bytes.Big(at, 2);
        if (length < 2)
            return;
        at += length;
    }
}

void ReadBmp(const ByteView& bytes, PictureHeader& header)
{
    const std::uint64_t info_size = bytes.Little(14, 4);
    if (info_size == 12 && bytes.Has(18, 4))
        SetSize(header, bytes.Little(18, 2), bytes.Little(20, 2));
    else if (info_size >= 16 && bytes.Has(18, 8))
        SetSize(header, Magnitude32(bytes.Little(18, 4)), Magnitude32(bytes.Little(22, 4)));
}

// P1 to P6: width, height and, but for the bitmaps, the largest sample value.
void ReadNetpbm(const ByteView& bytes, PictureHeader& header)
{
    const unsigned char kind = bytes.At(1);
    header.text_samples = kind <= '3';
    const bool bitmap = kind == '1' || kind == '4';
    TextFields fields(bytes, 2);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (!fields.Number(width) || !fields.Number(height))
        return;
    SetSize(header, width, height);
    if (bitmap)
        header.max_value = 1;
    else
        fields.Number(header.max_value);
}

// Keyword lines up to ENDHDR.
void ReadPam(const ByteView& bytes, PictureHeader& header)
{
    TextFields fields(bytes, 2);
    std::optional<std::uint64_t> width;
    std::optional<std::uint64_t> height;
    while (!fields.Keyword("ENDHDR")) {
        if (fields.Keyword("WIDTH"))
            width = NumberField(fields);
        else if (fields.Keyword("HEIGHT"))
            height = NumberField(fields);
        else if (fields.Keyword("MAXVAL"))
            fields.Number(header.max_value);
        else if (fields.Keyword("TUPLTYPE"))
            fields.SkipLine();
        else if (!fields.Skip())
            break;
    }
    SetSize(header, width, height);
}

void ReadPfm(const ByteView& bytes, PictureHeader& header)
{
    TextFields fields(bytes, 2);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (fields.Number(width) && fields.Number(height))
        SetSize(header, width, height);
}

// The first image directory's width and height, in classic or big TIFF.
void ReadTiff(const ByteView& bytes, PictureHeader& header)
{
    const bool big_endian = bytes.At(0) == 'M';
    const bool big_tiff = bytes.Number(2, 2, big_endian) == 43;
    const std::size_t offset_size = big_tiff ? 8 : 4;
    const std::size_t count_size = big_tiff ? 8 : 2;
    const std::size_t entry_size = big_tiff ? 20 : 12;
    const std::uint64_t directory = bytes.Number(big_tiff ? 8 : 4, offset_size, big_endian);
    if (!bytes.Has(directory, count_size))
        return;
    const std::uint64_t entries = bytes.Number(directory, count_size, big_endian);
    std::optional<std::uint64_t> width;
    std::optional<std::uint64_t> height;
    std::size_t entry = directory + count_size;
    for (std::uint64_t i = 0; i < entries && bytes.Has(entry, entry_size); ++i, entry += entry_size) {
        const std::uint64_t tag = bytes.Number(entry, 2, big_endian);
        const std::uint64_t type = bytes.Number(entry + 2, 2, big_endian);
        // SHORT, LONG or LONG8, left-justified in the value field.
        const std::size_t value_size = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        if (value_size == 0 || value_size > offset_size)
            continue;
        const std::uint64_t value = bytes.Number(entry + 4 + offset_size, value_size, big_endian);
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    SetSize(header, width, height);
}

// The first chunk: lossy, lossless or extended.
void ReadWebP(const ByteView& bytes, PictureHeader& header)
{
    const std::size_t data = 20;
    if (bytes.Matches(12, "VP8 ", 4) && bytes.Matches(data + 3, "\x9d\x01\x2a", 3) &&
        bytes.Has(data + 6, 4)) {
        SetSize(header, bytes.Little(data + 6, 2) & 0x3FFF, bytes.Little(data + 8, 2) & 0x3FFF);
    } else if (bytes.Matches(12, "VP8L", 4) && bytes.Has(data, 5) && bytes.At(data) == 0x2F) {
        const std::uint64_t bits = bytes.Little(data + 1, 4);
        SetSize(header, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    } else if (bytes.Matches(12, "VP8X", 4) && bytes.Has(data + 4, 6)) {
        SetSize(header, bytes.Little(data + 4, 3) + 1, bytes.Little(data + 7, 3) + 1);
    }
}

void ReadSunRaster(const ByteView& bytes, PictureHeader& header)
{
    if (bytes.Has(4, 8))
        SetSize(header, bytes.Big(4, 4), bytes.Big(8, 4));
}

// After the header lines and the empty line that ends them, the resolution: "-Y 480 +X 640"
// or another order of the two axes.
void ReadRadianceHdr(const ByteView& bytes, PictureHeader& header)
{
    std::size_t at = 0;
    while (bytes.Has(at, 2) && !(bytes.At(at) == '\n' && bytes.At(at + 1) == '\n'))
        ++at;
    at += 2;
    std::optional<std::uint64_t> size[2];  // X, Y
    for (int field = 0; field < 2; ++field) {
        while (bytes.Has(at, 1) && bytes.At(at) == ' ')
            ++at;
        if (!bytes.Has(at, 2) || (bytes.At(at) != '-' && bytes.At(at) != '+') ||
            (bytes.At(at + 1) != 'X' && bytes.At(at + 1) != 'Y'))
            return;
        TextFields number(bytes, at + 2);
        size[bytes.At(at + 1) == 'X' ? 0 : 1] = NumberField(number);
        at = number.At();
    }
    SetSize(header, size[0], size[1]);
}

// The content of the first box of that type between begin and end, as [begin, end); empty
// when there is none. A box that runs past the bytes ends with them.
void FindBox(const ByteView& bytes, const char* type, std::size_t& begin, std::size_t& end)
{
    std::size_t at = begin;
    while (bytes.Has(at, 8) && at + 8 <= end) {
        std::uint64_t length = bytes.Big(at, 4);
        std::size_t header = 8;
        if (length == 1) {
            length = bytes.Big(at + 8, 8);
            header = 16;
        } else if (length == 0) {
            length = end - at;
        }
        if (length < header || at + header > end)
            break;
        const std::size_t box_end = length > end - at ? end : at + length;
        if (bytes.Matches(at + 4, type, 4)) {
            begin = at + header;
            end = box_end;
            return;
        }
        at = box_end;
    }
    begin = end;
}

// A JP2 file's image header box, or a bare codestream's SIZ segment.
void ReadJpeg2000(const ByteView& bytes, PictureHeader& header)
{
    if (bytes.At(0) == 0xFF) {
        if (!bytes.Has(8, 16))
            return;
        const std::uint64_t right = bytes.Big(8, 4);
        const std::uint64_t bottom = bytes.Big(12, 4);
        const std::uint64_t left = bytes.Big(16, 4);
        const std::uint64_t top = bytes.Big(20, 4);
        SetSize(header, right > left ? right - left : 0, bottom > top ? bottom - top : 0);
        return;
    }
    std::size_t begin = 0;
    std::size_t end = bytes.Size();
    FindBox(bytes, "jp2h", begin, end);
    FindBox(bytes, "ihdr", begin, end);
    if (begin < end && bytes.Has(begin, 8))
        SetSize(header, bytes.Big(begin + 4, 4), bytes.Big(begin, 4));
}

// The end of the NUL-terminated text from `at`, or the end of the bytes.
std::size_t TextEnd(const ByteView& bytes, std::size_t at)
{
    while (bytes.Has(at, 1) && bytes.At(at) != 0)
        ++at;
    return at;
}

// The attribute "dataWindow" (box2i: xMin, yMin, xMax, yMax) of the first header.
void ReadOpenExr(const ByteView& bytes, PictureHeader& header)
{
    std::size_t at = 8;
    for (;;) {
        const std::size_t name_end = TextEnd(bytes, at);
        if (name_end == at || !bytes.Has(name_end, 1))
            return;
        const bool data_window = name_end - at == 10 && bytes.Matches(at, "dataWindow", 10);
        const std::size_t type_end = TextEnd(bytes, name_end + 1);
        if (!bytes.Has(type_end, 5))
            return;
        const std::uint64_t size = bytes.Little(type_end + 1, 4);
        const std::size_t value = type_end + 5;
        if (data_window) {
            if (size < 16 || !bytes.Has(value, 16))
                return;
            auto signed32 = [&](std::size_t offset) {
                const std::int64_t v = static_cast<std::int64_t>(bytes.Little(value + offset, 4));
                return v >= 0x80000000LL ? v - 0x100000000LL : v;
            };
            const std::int64_t width = signed32(8) - signed32(0) + 1;
            const std::int64_t height = signed32(12) - signed32(4) + 1;
            SetSize(header, width > 0 ? std::uint64_t(width) : 0, height > 0 ? std::uint64_t(height) : 0);
            return;
        }
        if (!bytes.Has(value, size))
            return;
        at = value + size;
    }
}

struct Signature {
    PictureFormat format;
    const char* bytes;
    std::size_t size;
};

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
    if (bytes.Matches(0, "RIFF", 4) && bytes.Matches(8, "WEBP", 4))
        return PictureFormat::kWebP;
    return NetpbmFormat(bytes);
}

}  // namespace

bool PictureHeader::MoreThan(std::uint64_t max_pixels) const
{
    return sized && width != 0 && height > max_pixels / width;
}

PictureHeader ReadPictureHeader(const unsigned char* data, std::size_t size)
{
    const ByteView bytes(data, data ? size : 0);
    PictureHeader header;
    header.format = FormatOf(bytes);
    switch (header.format) {
    case PictureFormat::kUnknown:
        break;
    case PictureFormat::kPng:
        ReadPng(bytes, header);
        break;
    case PictureFormat::kJpeg:
        ReadJpeg(bytes, header);
        break;
    case PictureFormat::kBmp:
        ReadBmp(bytes, header);
        break;
    case PictureFormat::kNetpbm:
        ReadNetpbm(bytes, header);
        break;
    case PictureFormat::kPam:
        ReadPam(bytes, header);
        break;
    case PictureFormat::kPfm:
        ReadPfm(bytes, header);
        break;
    case PictureFormat::kTiff:
        ReadTiff(bytes, header);
        break;
    case PictureFormat::kWebP:
        ReadWebP(bytes, header);
        break;
    case PictureFormat::kSunRaster:
        ReadSunRaster(bytes, header);
        break;
    case PictureFormat::kRadianceHdr:
        ReadRadianceHdr(bytes, header);
        break;
    case PictureFormat::kJpeg2000:
        ReadJpeg2000(bytes, header);
        break;
    case PictureFormat::kOpenExr:
        ReadOpenExr(bytes, header);
        break;
    }
    return header;
}
