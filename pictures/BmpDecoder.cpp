#include "pictures/BmpDecoder.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>

#include <opencv2/imgcodecs.hpp>

#include "pictures/ByteCount.h"
#include "pictures/ByteView.h"
#include "pictures/PictureBudget.h"

namespace {

// Where the header's fields lie.
constexpr std::size_t kOffsetAt = 10;
constexpr std::size_t kInfoAt = 14;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kImageSizeAt = 34;

// The rows of a BMP coded in runs, as its header tells them.
struct CodedRows {
    std::uint64_t width = 0;
    std::uint64_t rows = 0;
    std::uint64_t bits = 0;      // 8 or 4
    std::size_t runs_at = 0;     // where the runs begin
    std::size_t header_end = 0;  // header and palette, after which the expanded rows go
};

std::optional<CodedRows> CodedRowsOf(const ByteView& bytes)
{
    const std::int32_t info_size = bytes.LittleSigned32(kInfoAt);
    if (info_size < 36 || !bytes.Has(kInfoAt, std::size_t(info_size)))
        return std::nullopt;
    const std::int64_t width = bytes.LittleSigned32(18);
    const std::int64_t height = bytes.LittleSigned32(22);
    const std::uint64_t bits = bytes.Little(28, 2);
    const std::uint64_t compression = bytes.Little(kCompressionAt, 4);
    const bool runs = (bits == 8 && compression == 1) || (bits == 4 && compression == 2);
    if (!runs || width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    CodedRows coded;
    coded.width = std::uint64_t(width);
    coded.rows = std::uint64_t(height < 0 ? -height : height);
    coded.bits = bits;
    if (BmpRowsBytes(coded.width, coded.rows, bits) > kMaxPictureBytes)
        return std::nullopt;
    const std::uint64_t colours_used = bytes.Little(46, 4);
    const std::uint64_t entries = colours_used == 0 ? std::uint64_t(1) << bits : colours_used;
    const std::uint64_t palette_end = SaturatingSum({kInfoAt, std::uint64_t(info_size), entries * 4});
    const std::uint64_t offset = bytes.Little(kOffsetAt, 4);
    if (palette_end > bytes.Size() || offset > bytes.Size())
        return std::nullopt;
    coded.runs_at = std::size_t(offset);
    coded.header_end = std::size_t(std::max(offset, palette_end));
    return coded;
}

// Follows the runs into uncompressed rows whose pixels are all the palette's first colour:
// runs and moves within the picture; what lies past it is dropped. A row's runs may go on over
// the padding of its last 4-byte word, as some encoders write them.
class RunExpander {
public:
    RunExpander(const ByteView& bytes, const CodedRows& coded, unsigned char* rows)
        : bytes_(bytes), coded_(coded), rows_(rows), stride_(BmpRowsBytes(coded.width, 1, coded.bits)),
          room_(stride_ * 8 / coded.bits), at_(coded.runs_at)
    {
    }

    // What went wrong, for the remarks; empty when nothing did.
    std::string Expand()
    {
        bool ended = false;
        while (row_ < coded_.rows && !ended)
            ended = !Step();
        std::string remarks = beyond_ ? "BMP: runs reach past the picture" : "";
        if (short_)
            remarks += std::string(remarks.empty() ? "" : "; ") + "BMP: runs end before the picture does";
        return remarks;
    }

private:
    // One code; false at the end of the picture or of the bytes.
    bool Step()
    {
        if (!bytes_.Has(at_, 2))
            return Short();
        const unsigned count = bytes_.At(at_);
        const unsigned code = bytes_.At(at_ + 1);
        at_ += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                Put(coded_.bits == 8 ? code : i % 2 == 0 ? code >> 4 : code & 15);
            return true;
        }
        if (code == 0) {
            x_ = 0;
            ++row_;
            return true;
        }
        if (code == 1)
            return false;
        if (code == 2)
            return Move();
        return Literal(code);
    }

    bool Move()
    {
        if (!bytes_.Has(at_, 2))
            return Short();
        x_ += bytes_.At(at_);
        row_ += bytes_.At(at_ + 1);
        at_ += 2;
        if (x_ <= room_ && row_ < coded_.rows)
            return true;
        beyond_ = true;
        return false;
    }

    // `count` pixels as they are, in bytes padded to a 16-bit word.
    bool Literal(unsigned count)
    {
        const std::size_t size = coded_.bits == 8 ? count : (count + 1) / 2;
        if (!bytes_.Has(at_, size))
            return Short();
        for (unsigned i = 0; i < count; ++i) {
            const unsigned pair = bytes_.At(at_ + (coded_.bits == 8 ? i : i / 2));
            Put(coded_.bits == 8 ? pair : i % 2 == 0 ? pair >> 4 : pair & 15);
        }
        at_ += size + size % 2;
        return true;
    }

    void Put(unsigned index)
    {
        unsigned char* row = rows_ + row_ * stride_;
        if (x_ >= coded_.width)
            beyond_ = beyond_ || x_ >= room_;
        else if (coded_.bits == 8)
            row[x_] = static_cast<unsigned char>(index);
        else
            row[x_ / 2] |= static_cast<unsigned char>(x_ % 2 == 0 ? index << 4 : index);
        ++x_;
    }

    bool Short()
    {
        short_ = true;
        return false;
    }

    const ByteView& bytes_;
    const CodedRows& coded_;
    unsigned char* rows_;
    std::uint64_t stride_;
    std::uint64_t room_;  // pixels a row's words hold
    std::size_t at_;
    std::uint64_t x_ = 0;
    std::uint64_t row_ = 0;
    bool beyond_ = false;
    bool short_ = false;
};

void PutLittle32(std::vector<unsigned char>& bytes, std::size_t at, std::uint64_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The same file with its rows uncompressed: header and palette as they are.
std::vector<unsigned char> Expanded(const ByteView& bytes, const CodedRows& coded, std::string& remarks)
{
    const std::uint64_t rows_bytes = BmpRowsBytes(coded.width, coded.rows, coded.bits);
    std::vector<unsigned char> expanded(bytes.Data(), bytes.Data() + coded.header_end);
    expanded.resize(coded.header_end + rows_bytes, 0);
    PutLittle32(expanded, kOffsetAt, coded.header_end);
    PutLittle32(expanded, kCompressionAt, 0);
    PutLittle32(expanded, kImageSizeAt, rows_bytes);
    remarks = RunExpander(bytes, coded, expanded.data() + coded.header_end).Expand();
    return expanded;
}

}  // namespace

cv::Mat DecodeBmp(const std::vector<unsigned char>& bytes, int flags, std::string& remarks)
{
    const ByteView view(bytes.data(), bytes.size());
    const std::optional<CodedRows> coded = CodedRowsOf(view);
    try {
        return cv::imdecode(coded ? Expanded(view, *coded, remarks) : bytes, flags);
    } catch (const cv::Exception&) {
        // A stream OpenCV gives up on.
        return cv::Mat();
    }
}

std::uint64_t BmpRowsBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bits)
{
    const std::uint64_t stride = SaturatingSum({SaturatingProduct({width, bits}), 31}) / 32 * 4;
    return SaturatingProduct({stride, height});
}
