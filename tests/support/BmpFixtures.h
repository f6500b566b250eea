// BMP files whose rows of palette indices are coded in runs (8 or 4 bits a pixel), written
// from the format's public description: each code two bytes, a count and an index (a pair of
// indices at 4 bits), or 0 and an escape: 0 ends a row, 1 ends the picture, 2 moves right and
// up by the next two bytes, 3 and more are that many indices as they are, padded to 16 bits.
// Rows go from the bottom up. The picture each should show is made alongside.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace bmpfixtures {

using Bytes = std::vector<unsigned char>;
// Palette indices, row by row from the bottom one, as the file stores them.
using Indices = std::vector<std::vector<unsigned char>>;

constexpr unsigned char kEndOfRow[] = {0, 0};
constexpr unsigned char kEndOfPicture[] = {0, 1};

inline void PutLittle(Bytes& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Sixteen colours (blue, green, red), all different, none grey.
inline std::vector<cv::Vec3b> ColourPalette(int entries = 16)
{
    std::vector<cv::Vec3b> palette;
    for (int i = 0; i < entries; ++i)
        palette.emplace_back(static_cast<uchar>(10 + 15 * i), static_cast<uchar>(200 - 11 * i),
                             static_cast<uchar>(7 * i + 3));
    return palette;
}

inline std::vector<cv::Vec3b> GreyPalette(int entries = 16)
{
    std::vector<cv::Vec3b> palette;
    for (int i = 0; i < entries; ++i)
        palette.emplace_back(cv::Vec3b::all(static_cast<uchar>(255 - 16 * i)));
    return palette;
}

// A BMP with a 40-byte information header whose rows are the runs.
inline Bytes RunLengthBmp(int width, int height, int bits, const std::vector<cv::Vec3b>& palette,
                          const Bytes& runs)
{
    const std::uint64_t offset = 14 + 40 + 4 * palette.size();
    Bytes bytes = {'B', 'M'};
    PutLittle(bytes, offset + runs.size(), 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, offset, 4);
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, static_cast<std::uint32_t>(width), 4);
    PutLittle(bytes, static_cast<std::uint32_t>(height), 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, static_cast<std::uint64_t>(bits), 2);
    PutLittle(bytes, bits == 8 ? 1 : 2, 4);
    PutLittle(bytes, runs.size(), 4);
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, palette.size(), 4);
    PutLittle(bytes, 0, 4);
    for (const cv::Vec3b& colour : palette)
        bytes.insert(bytes.end(), {colour[0], colour[1], colour[2], 0});
    bytes.insert(bytes.end(), runs.begin(), runs.end());
    return bytes;
}

// The runs of an encoder: each row in runs of one index, then an end of row; the last row's end
// of row, then an end of picture. `padded`, as ImageMagick writes them: each row's runs go on
// over the padding that fills its last 4-byte word, in index 0.
inline Bytes RowRuns(const Indices& rows, int bits, bool padded)
{
    Bytes runs;
    for (std::vector<unsigned char> row : rows) {
        const std::size_t room =
            (row.size() * static_cast<std::size_t>(bits) + 31) / 32 * 32 / static_cast<std::size_t>(bits);
        if (padded)
            row.resize(room, 0);
        for (std::size_t x = 0; x < row.size();) {
            std::size_t count = 1;
            while (x + count < row.size() && row[x + count] == row[x] && count < 255)
                ++count;
            runs.push_back(static_cast<unsigned char>(count));
            runs.push_back(static_cast<unsigned char>(bits == 8 ? row[x] : row[x] << 4 | row[x]));
            x += count;
        }
        runs.insert(runs.end(), std::begin(kEndOfRow), std::end(kEndOfRow));
    }
    runs.insert(runs.end(), std::begin(kEndOfPicture), std::end(kEndOfPicture));
    return runs;
}

// Rows whose indices change along the row and from row to row, with runs of two.
inline Indices Stripes(int width, int height, int entries)
{
    Indices rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(y)].push_back(
                static_cast<unsigned char>((x / 2 + 3 * y) % entries));
    return rows;
}

// The picture the rows show, top row first, in 8-bit colour.
inline cv::Mat Shown(const Indices& rows, int width, const std::vector<cv::Vec3b>& palette)
{
    const int height = static_cast<int>(rows.size());
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar::all(0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at<cv::Vec3b>(height - 1 - y, x) =
                palette[rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]];
    return picture;
}

}  // namespace bmpfixtures
