#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "pictures/BmpDecoder.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeader.h"
#include "support/BmpFixtures.h"
#include "support/PictureFixtures.h"

namespace {

using bmpfixtures::Bytes;
using bmpfixtures::Indices;

const int kFlags[] = {cv::IMREAD_UNCHANGED, cv::IMREAD_COLOR};

double Difference(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return -1.0;
    return cv::norm(a, b, cv::NORM_INF);
}

// Whatever the width, each row shows its own runs, whether they go on over the row's padding or
// not: none starts where the last one's padding ends.
TEST(BmpDecoderTest, RowsOfEveryWidthShowTheirOwnRuns)
{
    const std::vector<cv::Vec3b> palette = bmpfixtures::ColourPalette();
    for (const int bits : {8, 4}) {
        for (int width = 1; width <= 17; ++width) {
            for (const bool padded : {true, false}) {
                const Indices rows = bmpfixtures::Stripes(width, 5, 16);
                const Bytes file = bmpfixtures::RunLengthBmp(width, 5, bits, palette,
                                                             bmpfixtures::RowRuns(rows, bits, padded));
                for (const int flags : kFlags) {
                    SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width) +
                                 (padded ? ", padded" : "") + ", flags " + std::to_string(flags));
                    std::string remarks;
                    const cv::Mat image = DecodeBmp(file, flags, remarks);
                    EXPECT_EQ(0.0, Difference(bmpfixtures::Shown(rows, width, palette), image));
                    EXPECT_EQ("", remarks);
                }
            }
        }
    }
}

// Where OpenCV decodes a BMP right (rows in runs whose stored width fills whole 4-byte words,
// or rows as they are), the picture is OpenCV's, grey palettes and moves and literal indices
// included.
TEST(BmpDecoderTest, WhereOpenCvDecodesRightThePictureIsItsPicture)
{
    // Two pixels, a move right by 3 and up by 1, 5 literal indices (padded), a run of 3, the end
    // of the picture, and bytes after it (OpenCV reads on past the end of a 4-bit picture). At 4
    // bits, OpenCV moves right only: the move stays in its row there.
    const Bytes moved = {2, 0x01, 0, 2, 3, 1, 0, 5, 0x01, 0x02, 0x03, 0, 3, 0x07, 0, 1, 0, 0, 0, 0};
    Bytes moved_along = moved;
    moved_along[5] = 0;
    std::vector<Bytes> files;
    for (const auto& palette : {bmpfixtures::ColourPalette(), bmpfixtures::GreyPalette()}) {
        for (const int width : {4, 8, 16, 24}) {
            const Indices rows = bmpfixtures::Stripes(width, 3, 16);
            for (const int bits : {8, 4})
                if (width * bits % 32 == 0)
                    files.push_back(bmpfixtures::RunLengthBmp(width, 3, bits, palette,
                                                              bmpfixtures::RowRuns(rows, bits, true)));
        }
        files.push_back(bmpfixtures::RunLengthBmp(16, 3, 8, palette, moved));
        files.push_back(bmpfixtures::RunLengthBmp(16, 3, 4, palette, moved_along));
    }
    for (const int width : {4, 5, 7})
        for (const int channels : {1, 3})
            files.push_back(picturefixtures::Encoded(
                "bmp", picturefixtures::Noise(width, channels).colRange(0, width).clone()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const int flags : kFlags) {
            std::string remarks;
            const cv::Mat expected = cv::imdecode(files[i], flags);
            ASSERT_FALSE(expected.empty()) << i;
            EXPECT_EQ(0.0, Difference(expected, DecodeBmp(files[i], flags, remarks)))
                << "file " << i << ", flags " << flags;
        }
    }
}

// Runs and moves from outside never write beyond the picture; pixels no run reaches take the
// palette's first colour, and what went wrong is said.
TEST(BmpDecoderTest, RunsAndMovesStayWithinThePicture)
{
    const std::string beyond = "BMP: runs reach past the picture";
    const std::string cut = "BMP: runs end before the picture does";
    const struct {
        std::string what;
        Bytes runs;
        Indices shown;  // 4 by 2, bottom row first
        std::string remarks;
        int bits = 8;
    } cases[] = {
        {"a run past the row's end", {9, 3, 0, 0, 2, 5, 0, 1}, {{3, 3, 3, 3}, {5, 5, 0, 0}}, beyond},
        {"literal indices past the row's end",
         {0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1},
         {{1, 2, 3, 4}, {0, 0, 0, 0}},
         beyond},
        {"a move past the top", {1, 4, 0, 2, 1, 9, 1, 7}, {{4, 0, 0, 0}, {0, 0, 0, 0}}, beyond},
        {"a move past the row's end", {1, 4, 0, 2, 9, 0, 1, 7}, {{4, 0, 0, 0}, {0, 0, 0, 0}}, beyond},
        {"rows past the top", {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0, 4, 4}, {{1, 1, 1, 1}, {2, 2, 2, 2}}, ""},
        {"the end of the picture early", {2, 6, 0, 1, 4, 5}, {{6, 6, 0, 0}, {0, 0, 0, 0}}, ""},
        {"bytes ending within a row", {4, 1, 0, 0, 3}, {{1, 1, 1, 1}, {0, 0, 0, 0}}, cut},
        {"literal indices cut short", {0, 4, 1, 2}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, cut},
        {"a move cut short", {1, 3, 0, 2, 1}, {{3, 0, 0, 0}, {0, 0, 0, 0}}, cut},
        {"no runs", {}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, cut},
        // Where OpenCV stays in the row.
        {"a move up at 4 bits", {1, 0x11, 0, 2, 1, 1, 1, 0x22, 0, 1}, {{1, 0, 0, 0}, {0, 0, 2, 0}}, "", 4},
        {"odd literal indices at 4 bits",
         {0, 3, 0x12, 0x30, 1, 0x44, 0, 1},
         {{1, 2, 3, 4}, {0, 0, 0, 0}},
         "",
         4},
    };
    const std::vector<cv::Vec3b> palette = bmpfixtures::ColourPalette();
    for (const auto& c : cases) {
        std::string remarks;
        const cv::Mat image = DecodeBmp(bmpfixtures::RunLengthBmp(4, 2, c.bits, palette, c.runs),
                                        cv::IMREAD_UNCHANGED, remarks);
        EXPECT_EQ(0.0, Difference(bmpfixtures::Shown(c.shown, 4, palette), image)) << c.what;
        EXPECT_EQ(c.remarks, remarks) << c.what;
    }
}

// The copy with the rows expanded counts in what the read takes.
TEST(BmpDecoderTest, TheExpandedRowsCountInTheRead)
{
    const Bytes file = bmpfixtures::RunLengthBmp(3001, 2000, 8, bmpfixtures::ColourPalette(), {0, 1, 0, 0});
    const PictureHeader header = ReadPictureHeader(file.data(), file.size());
    ASSERT_TRUE(header.sized);
    EXPECT_EQ(3004u * 2000u, BmpRowsBytes(3001, 2000, 8));
    EXPECT_EQ(1504u * 2000u, BmpRowsBytes(3001, 2000, 4));
    EXPECT_LE(BmpRowsBytes(3001, 2000, 8) + file.size(), header.working_bytes);
    EXPECT_LE(3001u * 2000u * 3u + header.working_bytes,
              BytesToRead(header, cv::IMREAD_COLOR, false, file.size()));
}

}  // namespace
