/*
 * Tests ReadPictureHeader, which takes a pointer and a length and returns a format, whether a size
 * was found, the width and height, and for Netpbm the largest sample and whether samples are text.
 * The bytes come from OpenCV's own encoders, from headers assembled by hand, and from bytes that
 * are no picture. Truncated and randomly altered files check that an answer comes back for any
 * input. A last test checks PictureHeader::MoreThan on its own, with sizes whose product wraps in
 * 64 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "PictureFixtures.h"
#include "elements/PictureHeader.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Passes the vector's data and length. An empty vector may give a null data pointer with length
// zero, so the cut-to-nothing cases below also take this path.
PictureHeader HeaderOf(const Bytes& bytes)
{
    return ReadPictureHeader(bytes.data(), bytes.size());
}

// Copies the characters byte for byte, so Netpbm headers and non-pictures can be written as
// strings; a string built with an explicit length keeps its zero bytes.
PictureHeader HeaderOf(const std::string& text)
{
    return HeaderOf(Bytes(text.begin(), text.end()));
}

// A refused encoding fails the test with the extension named, but whatever bytes are there are
// still returned, so the case list is always built.
Bytes Encoded(const std::string& extension, const cv::Mat& image, const std::vector<int>& parameters = {})
{
    Bytes bytes;
    EXPECT_TRUE(cv::imencode(extension, image, bytes, parameters)) << extension;
    return bytes;
}

// what labels failure messages, bytes is the whole encoded file, and format is what the reader
// must report for it.
struct EncodedCase {
    std::string what;
    Bytes bytes;
    PictureFormat format;
};

// Every format OpenCV writes here, as it writes it, 64 by 48.
std::vector<EncodedCase> EncodedCases()
{
    const cv::Mat colour(48, 64, CV_8UC3, cv::Scalar(10, 20, 30));
    const cv::Mat grey(48, 64, CV_8UC1, cv::Scalar(40));
    const cv::Mat alpha(48, 64, CV_8UC4, cv::Scalar(10, 20, 30, 100));
    // The float copy scales 0..255 to 0..1 and feeds the pfm, hdr and exr cases, the only ones
    // encoded from it.
    cv::Mat floating;
    colour.convertTo(floating, CV_32F, 1.0 / 255.0);
    return {
        {"png", Encoded(".png", colour), PictureFormat::kPng},
        {"jpeg", Encoded(".jpg", colour), PictureFormat::kJpeg},
        {"progressive jpeg", Encoded(".jpg", grey, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}), PictureFormat::kJpeg},
        {"bmp", Encoded(".bmp", colour), PictureFormat::kBmp},
        {"pgm", Encoded(".pgm", grey), PictureFormat::kNetpbm},
        {"text pgm", Encoded(".pgm", grey, {cv::IMWRITE_PXM_BINARY, 0}), PictureFormat::kNetpbm},
        {"ppm", Encoded(".ppm", colour), PictureFormat::kNetpbm},
        {"pbm", Encoded(".pbm", grey), PictureFormat::kNetpbm},
        {"pam", Encoded(".pam", colour), PictureFormat::kPam},
        {"pfm", Encoded(".pfm", floating), PictureFormat::kPfm},
        {"tiff", Encoded(".tiff", colour), PictureFormat::kTiff},
        {"lossy webp", Encoded(".webp", colour), PictureFormat::kWebP},
        {"lossless webp", Encoded(".webp", colour, {cv::IMWRITE_WEBP_QUALITY, 101}), PictureFormat::kWebP},
        {"webp with alpha", Encoded(".webp", alpha), PictureFormat::kWebP},
        {"sun raster", Encoded(".ras", colour), PictureFormat::kSunRaster},
        {"radiance", Encoded(".hdr", floating), PictureFormat::kRadianceHdr},
        {"jpeg 2000", Encoded(".jp2", colour), PictureFormat::kJpeg2000},
        {"openexr", Encoded(".exr", floating), PictureFormat::kOpenExr},
    };
}

TEST(PictureHeaderTest, ReadsTheFormatAndSizeOfWhatOpenCvWrites)
{
    // Every case must give its format and be sized, with width from the 64 columns and height from
    // the 48 rows.
    for (const EncodedCase& c : EncodedCases()) {
        const PictureHeader header = HeaderOf(c.bytes);
        EXPECT_EQ(c.format, header.format) << c.what;
        EXPECT_TRUE(header.sized) << c.what;
        EXPECT_EQ(64u, header.width) << c.what;
        EXPECT_EQ(48u, header.height) << c.what;
    }
}

TEST(PictureHeaderTest, NetpbmFilesTellTheirLargestSampleAndHowTheyAreWritten)
{
    // The cases vary what Netpbm allows between fields: tabs, a carriage return, comments after
    // '#', a trailing space, and the P7 keyword header. P1 and P4 carry no maximum, so 1 is
    // expected; P1 to P3 are the text forms.
    const struct {
        std::string file;
        std::uint64_t max_value;
        bool text;
    } cases[] = {
        {"P1\n3 2\n", 1, true},
        {"P4\n3 2\n", 1, false},
        {"P2 3 2 7\n", 7, true},
        {"P5\n# made by hand\n3 # wide\n2\n4095\n", 4095, false},
        {"P3\t3\r2\n65535 ", 65535, true},
        {"P6\n3 2\n1\n", 1, false},
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 1023\nTUPLTYPE GRAYSCALE\nENDHDR\n", 1023, false},
    };
    for (const auto& c : cases) {
        const PictureHeader header = HeaderOf(c.file);
        EXPECT_TRUE(header.sized) << c.file;
        EXPECT_EQ(3u, header.width) << c.file;
        EXPECT_EQ(2u, header.height) << c.file;
        EXPECT_EQ(c.max_value, header.max_value) << c.file;
        EXPECT_EQ(c.text, header.text_samples) << c.file;
    }
}

// Joins byte pieces in order; the OpenEXR case uses it to put the magic and version, the window
// attribute and the closing zero byte together.
Bytes Concatenated(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Headers as other programs write them, each declaring 20000 wide and 30000 high.
TEST(PictureHeaderTest, ReadsHeadersOpenCvDoesNotWrite)
{
    // From the values in the comment below, width is xMax - xMin + 1 = 9999 + 10000 + 1 = 20000
    // and height is 30004 - 5 + 1 = 30000.
    const Bytes exr_window = {'d', 'a', 't', 'a', 'W', 'i', 'n', 'd', 'o', 'w', 0, 'b', 'o', 'x', '2', 'i', 0,
                              16, 0, 0, 0,
                              // xMin -10000, yMin 5, xMax 9999, yMax 30004
                              0xF0, 0xD8, 0xFF, 0xFF, 5, 0, 0, 0, 0x0F, 0x27, 0, 0, 0x34, 0x75, 0, 0};
    const struct {
        std::string what;
        Bytes bytes;
    } cases[] = {
        {"png", picturefixtures::DeclaredPng(20000, 30000)},
        {"jpeg", picturefixtures::DeclaredJpeg(20000, 30000)},
        {"jpeg with stray bytes and fill before its frame header",
         {0xFF, 0xD8, 0xFF, 0xE0, 0,    4,    1,    2, 0x55, 0xFF, 0xFF, 0xC2,
          0,    11,   8,    0x75, 0x30, 0x4E, 0x20, 1, 1,    0x11, 0}},
        {"top-down bmp", {'B', 'M', 0, 0, 0, 0,    0,    0, 0, 0,    54,   0,    0,
                          0,   40,  0, 0, 0, 0x20, 0x4E, 0, 0, 0xD0, 0x8A, 0xFF, 0xFF}},
        {"os/2 bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 0x20, 0x4E, 0x30, 0x75}},
        {"big-endian tiff with a short and a long",
         {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 3,    1,    0, 0, 3, 0, 0, 0, 1, 0x4E, 0x20, 0, 0, 1,
          1,   0,   4, 0,  0, 0, 1, 0, 0, 0x75, 0x30, 1, 2, 0, 3, 0, 0, 0, 1,    0,    8, 0, 0}},
        {"bigtiff", {'I', 'I', 43, 0, 8,  0, 0, 0, 16, 0, 0, 0, 0,    0,    0,    0,    2, 0, 0, 0, 0, 0,
                     0,   0,   0,  1, 16, 0, 1, 0, 0,  0, 0, 0, 0,    0,    0x20, 0x4E, 0, 0, 0, 0, 0, 0,
                     1,   1,   4,  0, 1,  0, 0, 0, 0,  0, 0, 0, 0x30, 0x75, 0,    0,    0, 0, 0, 0}},
        {"extended webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E',  'B',  'P', 'V',  'P',  '8',
                           'X', 10,  0,   0,   0, 0, 0, 0, 0,   0x1F, 0x4E, 0,   0x2F, 0x75, 0}},
        {"radiance, x first", Bytes{'#', '?', 'R', 'G', 'B', 'E', '\n', '\n', '+', 'X', ' ', '2', '0',
                                    '0', '0', '0', ' ', '-', 'Y', ' ',  '3',  '0', '0', '0', '0', '\n'}},
        {"jpeg 2000 codestream",
         {0xFF, 0x4F, 0xFF, 0x51, 0, 41, 0, 0, 0, 0, 0x4E, 0x2A, 0, 0, 0x75, 0x3A, 0, 0, 0, 10, 0, 0, 0, 10}},
        {"openexr", Concatenated({{0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0}, exr_window, {0}})},
    };
    // Only a known format is asked for here, not which one, while the size must be exactly 20000
    // by 30000 for every case.
    for (const auto& c : cases) {
        const PictureHeader header = HeaderOf(c.bytes);
        EXPECT_NE(PictureFormat::kUnknown, header.format) << c.what;
        EXPECT_TRUE(header.sized) << c.what;
        EXPECT_EQ(20000u, header.width) << c.what;
        EXPECT_EQ(30000u, header.height) << c.what;
    }
}

TEST(PictureHeaderTest, OtherBytesAreNoPicture)
{
    // Near misses: a Netpbm letter with an unknown digit, "P5" with nothing after it, "PX", a RIFF
    // file of another form, and four zero bytes.
    const std::vector<std::string> cases = {
        "", "not a picture at all", "P8\n3 2\n", "P5", "PX\n", "RIFF....WAVE", std::string("\0\0\0\0", 4)};
    for (const std::string& c : cases)
        EXPECT_EQ(PictureFormat::kUnknown, HeaderOf(c).format) << c;
    // A null pointer with a nonzero length must still give kUnknown.
    EXPECT_EQ(PictureFormat::kUnknown, ReadPictureHeader(nullptr, 5).format);
}

// Cut anywhere past its signature, a file is still known by it, and its size is told only
// when the bytes reach it. Each cut is a copy of its own: the address build sees a read past.
TEST(PictureHeaderTest, AFileCutShortTellsNoSizeItDoesNotHold)
{
    for (const EncodedCase& c : EncodedCases()) {
        // Cuts run from zero bytes up to the whole file or 4096 bytes, whichever is fewer.
        for (std::size_t size = 0; size < std::min<std::size_t>(c.bytes.size(), 4096); ++size) {
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(size));
            const PictureHeader header = HeaderOf(cut);
            // Below 12 bytes a signature may not yet be whole, so the format is checked only from
            // 12 bytes on.
            EXPECT_TRUE(size < 12 || header.format == c.format) << c.what << ", " << size << " bytes";
            if (header.sized) {
                EXPECT_EQ(64u, header.width) << c.what << ", " << size << " bytes";
                EXPECT_EQ(48u, header.height) << c.what << ", " << size << " bytes";
            }
        }
    }
}

// Any bytes at all give an answer: whole files with bytes changed at random and cut anywhere,
// each a copy of its own.
TEST(PictureHeaderTest, AnyBytesAreSafe)
{
    // A fixed seed makes every run try the same altered files.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::vector<EncodedCase> files = EncodedCases();
    for (int round = 0; round < 20000; ++round) {
        // round % files.size() cycles through the formats in turn, so each is altered about 20000
        // / 18 times.
        const Bytes& file = files[round % files.size()].bytes;
        Bytes bytes(file.begin(),
                    file.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(file.size(), 4096)));
        // Between one and eight bytes are changed, then the file is cut to a random length from
        // zero to its whole length.
        const int changes = 1 + round % 8;
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<unsigned char>(byte(random));
        bytes.resize(random() % (bytes.size() + 1));
        // Dropping the spare capacity makes the allocation end where the bytes end.
        bytes.shrink_to_fit();
        // The result is thrown away; the test passes when every call returns.
        HeaderOf(bytes);
    }
}

TEST(PictureHeaderTest, MoreThanCountsWithoutOverflow)
{
    // The budget is 2^28 = 16384 * 16384, so the first case is exactly at it and not more, and one
    // row more is over.
    const std::uint64_t budget = std::uint64_t(1) << 28;
    const struct {
        std::uint64_t width;
        std::uint64_t height;
        bool more;
    } cases[] = {
        {16384, 16384, false},
        {16384, 16385, true},
        {17000, 17000, true},
        {1, budget, false},
        {budget + 1, 1, true},
        {0, std::uint64_t(1) << 40, false},
        {0xFFFFFFFFull, 0xFFFFFFFFull, true},
        {~std::uint64_t(0), ~std::uint64_t(0), true},
    };
    for (const auto& c : cases) {
        PictureHeader header;
        header.sized = true;
        header.width = c.width;
        header.height = c.height;
        EXPECT_EQ(c.more, header.MoreThan(budget)) << c.width << " x " << c.height;
    }
    // A default-constructed header must not count as more than any budget.
    EXPECT_FALSE(PictureHeader().MoreThan(budget));
}

}  // namespace
