// The header readers of the formats OpenCV 4.6 decodes with its own code, following that
// code step by step: where its stream ends, it throws and gives no picture; where it stores a
// number in an int, the number is cut to 32 bits as there; and what it reads it then checks
// against zero, as imdecode does.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "pictures/BmpDecoder.h"
#include "pictures/ByteCount.h"
#include "pictures/CodecHeaders.h"

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// OpenCV's byte stream over the file: a byte past the end throws.
class Stream {
public:
    Stream(const ByteView& bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    bool Get(int& code)
    {
        if (!bytes_.Has(at_, 1))
            return false;
        code = bytes_.At(at_++);
        return true;
    }
    std::size_t At() const { return at_; }

private:
    const ByteView& bytes_;
    std::size_t at_;
};

// The C library's isspace and isdigit in the "C" locale.
bool IsSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The int a C library conversion (strtol, then a store to int) makes of the text from `at`:
// an optional sign and decimal digits, the magnitude held at the long's range, the low 32
// bits kept. Nothing when no digit follows the sign.
std::optional<std::int32_t> CInt(const std::string& text, std::size_t at)
{
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at >= text.size() || !IsDigit(static_cast<unsigned char>(text[at])))
        return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; at < text.size() && IsDigit(static_cast<unsigned char>(text[at])); ++at) {
        const unsigned digit = static_cast<unsigned>(text[at] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    const std::uint64_t value = negative ? 0 - magnitude : magnitude;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void SetPositive(PictureHeader& header, std::int64_t width, std::int64_t height, std::uint64_t channels,
                 std::uint64_t sample_bytes)
{
    if (width > 0 && height > 0)
        SetDecodedPicture(header, std::uint64_t(width), std::uint64_t(height), channels, sample_bytes);
}

// grfmt_pxm.cpp, ReadNumber: blanks and comments ('#' to a line feed or a carriage return),
// then digits; more than INT_MAX fails. The byte after the digits is taken.
std::optional<std::int64_t> PxmNumber(Stream& stream)
{
    int code = 0;
    if (!stream.Get(code))
        return std::nullopt;
    while (!IsDigit(code)) {
        if (code == '#') {
            do {
                if (!stream.Get(code))
                    return std::nullopt;
            } while (code != '\n' && code != '\r');
            if (!stream.Get(code))
                return std::nullopt;
        } else if (IsSpace(code)) {
            while (IsSpace(code))
                if (!stream.Get(code))
                    return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    do {
        value = value * 10 + (code - '0');
        if (value > kIntMax || !stream.Get(code))
            return std::nullopt;
    } while (IsDigit(code));
    return value;
}

// grfmt_pam.cpp, ReadPAMHeaderLine: the field types of a header line.
enum class PamField { kNone, kComment, kEnd, kHeight, kWidth, kDepth, kMaxValue, kTupleType };

struct PamLine {
    PamField field = PamField::kNone;
    std::string value;
};

std::optional<PamField> PamIdentifier(const std::string& identifier)
{
    const struct {
        const char* name;
        PamField field;
    } fields[] = {{"ENDHDR", PamField::kEnd},      {"HEIGHT", PamField::kHeight},
                  {"WIDTH", PamField::kWidth},     {"DEPTH", PamField::kDepth},
                  {"MAXVAL", PamField::kMaxValue}, {"TUPLTYPE", PamField::kTupleType}};
    for (const auto& f : fields)
        if (identifier == f.name)
            return f.field;
    return std::nullopt;
}

// One header line: an identifier of at most 8 bytes, blanks, and a value of at most 255 bytes
// up to a line feed or carriage return, trailing blanks dropped.
std::optional<PamLine> ReadPamLine(Stream& stream)
{
    constexpr std::size_t kIdentifier = 8;
    constexpr std::size_t kValue = 255;
    PamLine line;
    int code = 0;
    do {
        if (!stream.Get(code))
            return std::nullopt;
    } while (IsSpace(code));
    if (code == '#') {
        do {
            if (!stream.Get(code))
                return std::nullopt;
        } while (code != '\n' && code != '\r');
        line.field = PamField::kComment;
        return line;
    }
    std::string identifier;
    while (identifier.size() < kIdentifier && !IsSpace(code)) {
        identifier += static_cast<char>(code);
        if (!stream.Get(code))
            return std::nullopt;
    }
    // An identifier of 8 bytes ends at the blank after them; a longer one fails.
    const std::optional<PamField> field = IsSpace(code) ? PamIdentifier(identifier.c_str()) : std::nullopt;
    if (!field)
        return std::nullopt;
    line.field = *field;
    if (code == '\n' || code == '\r')
        return line;
    do {
        if (!stream.Get(code))
            return std::nullopt;
    } while (IsSpace(code));
    while (line.value.size() < kValue && code != '\n' && code != '\r') {
        line.value += static_cast<char>(code);
        if (!stream.Get(code))
            return std::nullopt;
    }
    if (code != '\n' && code != '\r')
        return std::nullopt;
    while (!line.value.empty() && IsSpace(static_cast<unsigned char>(line.value.back())))
        line.value.pop_back();
    return line;
}

// grfmt_pam.cpp, ParseInt: an optional '-', digits below INT_MAX, nothing after them.
std::optional<std::int64_t> PamNumber(const std::string& value)
{
    const std::string text = value.c_str();
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative && (text.size() < 2 || !IsDigit(static_cast<unsigned char>(text[1]))))
        return std::nullopt;
    at = negative ? 1 : 0;
    std::int64_t number = 0;
    for (; at < text.size() && IsDigit(static_cast<unsigned char>(text[at])); ++at) {
        number = number * 10 + (text[at] - '0');
        if (number >= kIntMax)
            return std::nullopt;
    }
    if (at < text.size())
        return std::nullopt;
    return negative ? -number : number;
}

// grfmt_pfm.cpp, read_number: the bytes up to a blank (taken) or 2048 of them, as atoi reads
// them.
std::optional<std::string> PfmField(Stream& stream)
{
    constexpr std::size_t kField = 2048;
    std::string field;
    for (std::size_t i = 0; i < kField; ++i) {
        int code = 0;
        if (!stream.Get(code))
            return std::nullopt;
        if (IsSpace(code))
            break;
        field += static_cast<char>(code);
    }
    return std::string(field.c_str());
}

// The C library's fgets into OpenCV's 128-byte buffer: up to 127 bytes, through a line feed;
// nothing at the end of the file. The text ends at its first NUL, as the string functions
// that read it see it.
std::optional<std::string> FgetsLine(const ByteView& bytes, std::size_t& at)
{
    constexpr std::size_t kBuffer = 127;
    if (!bytes.Has(at, 1))
        return std::nullopt;
    std::string line;
    while (line.size() < kBuffer && bytes.Has(at, 1)) {
        const char c = static_cast<char>(bytes.At(at++));
        line += c;
        if (c == '\n')
            break;
    }
    return std::string(line.c_str());
}

// sscanf's "%d": blanks, then what CInt takes; `at` moves past it.
std::optional<std::int32_t> ScanInt(const std::string& text, std::size_t& at)
{
    while (at < text.size() && IsSpace(static_cast<unsigned char>(text[at])))
        ++at;
    const std::optional<std::int32_t> value = CInt(text, at);
    if (value) {
        if (text[at] == '+' || text[at] == '-')
            ++at;
        while (at < text.size() && IsDigit(static_cast<unsigned char>(text[at])))
            ++at;
    }
    return value;
}

// A literal of a scanf format, after the blanks a blank in the format passes over.
bool ScanLiteral(const std::string& text, std::size_t& at, const char* literal, bool skip_blanks)
{
    while (skip_blanks && at < text.size() && IsSpace(static_cast<unsigned char>(text[at])))
        ++at;
    for (; *literal; ++literal, ++at)
        if (at >= text.size() || text[at] != *literal)
            return false;
    return true;
}

}  // namespace

// grfmt_bmp.cpp, BmpDecoder::readHeader.
void ReadBmpHeader(const ByteView& bytes, PictureHeader& header)
{
    const std::int32_t info_size = bytes.LittleSigned32(14);
    if (!bytes.Has(14, 4) || info_size <= 0)
        return;
    if (info_size == 12) {
        const std::uint64_t bits = bytes.Little(24, 2);
        const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
        const std::uint64_t palette = bits <= 8 ? (std::uint64_t(1) << bits) * 3 : 0;
        if (bytes.Has(18, 8) && known && bytes.Has(26, palette))
            SetPositive(header, std::int64_t(bytes.Little(18, 2)), std::int64_t(bytes.Little(20, 2)), 3, 1);
        return;
    }
    if (info_size < 36 || !bytes.Has(18, 32))
        return;
    const std::int64_t width = bytes.LittleSigned32(18);
    const std::int64_t height = bytes.LittleSigned32(22);
    const std::uint64_t bits = bytes.Little(28, 2);
    const std::int32_t compression = bytes.LittleSigned32(30);
    const std::int32_t colours_used = bytes.LittleSigned32(46);
    const std::size_t after_info = 14 + std::size_t(info_size);
    const bool plain = compression == 0;
    const bool fields = compression == 3;
    bool known = ((bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) && plain) ||
                 ((bits == 16 || bits == 32) && (plain || fields)) || (bits == 4 && compression == 2) ||
                 (bits == 8 && compression == 1);
    if (compression < 0 || compression > 3)
        return;
    if (known && bits <= 8) {
        const std::uint64_t entries =
            colours_used == 0 ? std::uint64_t(1) << bits : std::uint64_t(colours_used);
        known = colours_used >= 0 && colours_used <= 256 && bytes.Has(after_info, entries * 4);
    } else if (known && bits == 16 && fields) {
        const std::uint64_t red = bytes.Little(after_info, 4);
        const std::uint64_t green = bytes.Little(after_info + 4, 4);
        const std::uint64_t blue = bytes.Little(after_info + 8, 4);
        known = bytes.Has(after_info, 12) && blue == 0x1f &&
                ((green == 0x3e0 && red == 0x7c00) || (green == 0x7e0 && red == 0xf800));
    }
    // A negative height is a picture stored top-down; INT_MIN stays negative.
    if (!known || height == std::numeric_limits<std::int32_t>::min())
        return;
    SetPositive(header, width, height < 0 ? -height : height, bits == 32 && fields ? 4 : 3, 1);
    // Rows coded in runs are expanded to a copy of the file first (pictures/BmpDecoder.h).
    if (header.sized && !plain && bits <= 8)
        header.working_bytes =
            SaturatingSum({BmpRowsBytes(header.width, header.height, bits), std::uint64_t(bytes.Size())});
}

// grfmt_pxm.cpp, PxMDecoder::readHeader: P1 to P6.
void ReadNetpbmHeader(const ByteView& bytes, PictureHeader& header)
{
    const int kind = bytes.At(1);
    const bool bitmap = kind == '1' || kind == '4';
    header.text_samples = kind <= '3';
    Stream stream(bytes, 2);
    const std::optional<std::int64_t> width = PxmNumber(stream);
    const std::optional<std::int64_t> height = width ? PxmNumber(stream) : std::nullopt;
    const std::optional<std::int64_t> max_value = bitmap ? 1 : height ? PxmNumber(stream) : std::nullopt;
    if (!width || !height || !max_value || *max_value <= 0 || *max_value > 65535)
        return;
    header.max_value = std::uint64_t(*max_value);
    const bool colour = kind == '3' || kind == '6';
    SetPositive(header, *width, *height, colour ? 3 : 1, *max_value > 255 ? 2 : 1);
    header.converts_after_decode = header.max_value != 255 && header.max_value < 65535;
}

// grfmt_pam.cpp, PAMDecoder::readHeader: "P7", a line end, then lines up to ENDHDR, each of
// WIDTH, HEIGHT, DEPTH and MAXVAL once.
void ReadPamHeader(const ByteView& bytes, PictureHeader& header)
{
    if (bytes.At(2) != '\n' && bytes.At(2) != '\r')
        return;
    Stream stream(bytes, 3);
    std::optional<std::int64_t> width, height, depth, max_value;
    for (;;) {
        const std::optional<PamLine> line = ReadPamLine(stream);
        if (!line)
            return;
        std::optional<std::int64_t>* number = line->field == PamField::kWidth      ? &width
                                              : line->field == PamField::kHeight   ? &height
                                              : line->field == PamField::kDepth    ? &depth
                                              : line->field == PamField::kMaxValue ? &max_value
                                                                                   : nullptr;
        if (line->field == PamField::kEnd)
            break;
        if (!number)
            continue;
        if (*number)
            return;
        *number = PamNumber(line->value);
        if (!*number)
            return;
    }
    if (!width || !height || !depth || !max_value || *max_value > 65535 || *depth < 1)
        return;
    header.max_value = *max_value > 0 ? std::uint64_t(*max_value) : 0;
    SetPositive(header, *width, *height, std::uint64_t(*depth), *max_value > 255 ? 2 : 1);
    header.converts_after_decode = header.max_value != 255 && header.max_value < 65535;
}

// grfmt_pfm.cpp, PFMDecoder::readHeader: "PF" or "Pf", a line feed, then width, height and
// scale, each up to one blank. The picture is read into a float picture of its own, and a
// colour one turned from RGB to BGR through a copy, before it is handed on.
void ReadPfmHeader(const ByteView& bytes, PictureHeader& header)
{
    if (bytes.At(2) != '\n')
        return;
    Stream stream(bytes, 3);
    const std::optional<std::string> width = PfmField(stream);
    const std::optional<std::string> height = width ? PfmField(stream) : std::nullopt;
    if (!height || !PfmField(stream))
        return;
    const std::uint64_t channels = bytes.At(1) == 'F' ? 3 : 1;
    SetPositive(header, CInt(*width, 0).value_or(0), CInt(*height, 0).value_or(0), channels, 4);
    header.working_bytes = SaturatingProduct({2, header.width, header.height, channels, 4});
}

// rgbe.cpp, RGBE_ReadHeader, as grfmt_hdr.cpp calls it: lines up to
// "FORMAT=32-bit_rle_rgbe", an empty line, then "-Y <height> +X <width>". The picture is
// read as float RGB first, whatever the read wants.
void ReadRadianceHeader(const ByteView& bytes, PictureHeader& header)
{
    std::size_t at = 0;
    std::optional<std::string> line = FgetsLine(bytes, at);
    for (;;) {
        if (!line || line->empty() || (*line)[0] == '\n')
            return;
        if (*line == "FORMAT=32-bit_rle_rgbe\n")
            break;
        line = FgetsLine(bytes, at);
    }
    line = FgetsLine(bytes, at);
    if (!line || *line != "\n")
        return;
    line = FgetsLine(bytes, at);
    if (!line)
        return;
    std::size_t scan = 0;
    if (!ScanLiteral(*line, scan, "-Y", false))
        return;
    const std::optional<std::int32_t> height = ScanInt(*line, scan);
    if (!height || !ScanLiteral(*line, scan, "+X", true))
        return;
    const std::optional<std::int32_t> width = ScanInt(*line, scan);
    if (!width)
        return;
    SetPositive(header, *width, *height, 3, 4);
    header.working_bytes = SaturatingProduct({header.width, header.height, 3, 4});
}

// grfmt_sunras.cpp, SunRasterDecoder::readHeader: width and height as big-endian ints.
void ReadSunRasterHeader(const ByteView& bytes, PictureHeader& header)
{
    if (!bytes.Has(0, 32))
        return;
    const auto signed32 = [&](std::size_t at) {
        return std::int64_t(static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes.Big(at, 4))));
    };
    SetPositive(header, signed32(4), signed32(8), 3, 1);
}
