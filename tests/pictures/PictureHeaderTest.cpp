/*
 * Tests ReadPictureHeader, which reads a picture's format and size from its first bytes without
 * decoding it. Depending on the case it also reads channels, sample size, Netpbm details and
 * working memory. Most expectations are checked against OpenCV: files OpenCV encodes, headers
 * built by hand as other writers lay them out, headers that declare huge allocations, files cut
 * short or changed at random, and hand-made headers whose size must match what OpenCV's own
 * readers accept. The helpers build those bytes: integers in either byte order, BMP headers, a
 * JPEG 2000 codestream with chosen sizes, and an OpenEXR header with one chosen attribute.
 * MoreThan is checked against a pixel budget for products that overflow.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "support/PictureFixtures.h"
#include "pictures/PictureHeader.h"

namespace {

using Bytes = std::vector<unsigned char>;

PictureHeader HeaderOf(const Bytes& bytes)
{
    return ReadPictureHeader(bytes.data(), bytes.size());
}

// The text is copied byte for byte, so a std::string built with an explicit length keeps its zero
// bytes, as the four-zero case below needs.
PictureHeader HeaderOf(const std::string& text)
{
    return HeaderOf(Bytes(text.begin(), text.end()));
}

// The picture OpenCV decodes from the bytes, unchanged; empty when it gives none.
cv::Mat Decoded(const Bytes& bytes)
{
    // A reader that throws on malformed bytes counts the same as one that returns an empty Mat.
    // Either way, later checks only need to know whether a picture came out.
    try {
        return cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception&) {
        return cv::Mat();
    }
}

Bytes Encoded(const std::string& extension, const cv::Mat& image, const std::vector<int>& parameters = {})
{
    Bytes bytes;
    // A failed encode is reported but not fatal, so the other formats in a list are still checked
    // with whatever bytes came back.
    EXPECT_TRUE(cv::imencode(extension, image, bytes, parameters)) << extension;
    return bytes;
}

Bytes Concatenated(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Each value is written as size bytes, least significant first, and its higher bytes are dropped.
// For example, Little({0x1234}, 2) gives 0x34 0x12, and Little({65535, 65535}, 4) gives eight
// bytes, two 0xFF and two zero bytes for each value.
Bytes Little(std::initializer_list<std::uint32_t> values, std::size_t size)
{
    Bytes bytes;
    for (const std::uint32_t value : values)
        for (std::size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return bytes;
}

// Always four bytes a value, most significant first, as the TIFF-free big-endian formats here (Sun
// raster, JPEG 2000) lay out their fields.
Bytes BigEndian(std::initializer_list<std::uint32_t> values)
{
    Bytes bytes;
    for (const std::uint32_t value : values)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(value >> shift));
    return bytes;
}

// A BMP file: its file header, an information header of info_size bytes that begins with
// these fields (BITMAPINFOHEADER's, or the OS/2 one's for 12), then the rest.
Bytes Bmp(std::uint32_t info_size, std::int32_t width, std::int32_t height, std::uint16_t bits,
          std::uint32_t compression = 0, std::uint32_t colours = 0)
{
    // A 14-byte file header: the two signature letters, then twelve zero bytes covering file size,
    // reserved fields and data offset. The information header's own size follows as its first
    // field.
    Bytes bmp = Concatenated({{'B', 'M'}, Little({0, 0, 0}, 4), Little({info_size}, 4)});
    if (info_size == 12) {
        // The OS/2 header has 2-byte width, height, planes and bit count, so only values that fit
        // in 16 bits survive. 20000 and 30000 both fit.
        bmp = Concatenated({bmp, Little({std::uint32_t(width), std::uint32_t(height), 1, bits}, 2)});
    } else {
        // Width and height are 4-byte signed fields, so a negative int32 written through uint32
        // keeps its two's-complement bytes; that is how -30000 makes a top-down picture.
        // Compression is followed by image size, two resolutions, colours used and important
        // colours.
        bmp = Concatenated({bmp, Little({std::uint32_t(width), std::uint32_t(height)}, 4),
                            Little({1, bits}, 2), Little({compression, 0, 0, 0, colours, 0}, 4)});
        // This trims or pads to the declared size. 14 + 16 = 30 bytes ends just after the bit
        // count, 14 + 36 drops the last field, and 108 adds zero bytes for the fields of the
        // longer header.
        bmp.resize(14 + info_size);
    }
    return bmp;
}

struct EncodedCase {
    std::string what;
    Bytes bytes;
    PictureFormat format;
};

// Every format OpenCV writes here, as it writes it, 64 by 48.
std::vector<EncodedCase> EncodedCases()
{
    // The floating-point copy, scaled to 0 to 1, serves the formats below that take float samples
    // (PFM, Radiance, OpenEXR).
    const cv::Mat colour(48, 64, CV_8UC3, cv::Scalar(10, 20, 30));
    const cv::Mat grey(48, 64, CV_8UC1, cv::Scalar(40));
    const cv::Mat alpha(48, 64, CV_8UC4, cv::Scalar(10, 20, 30, 100));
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

// Each encoded case must be recognised as its own format and sized at 64 by 48, whatever its
// channels or coding.
TEST(PictureHeaderTest, ReadsTheFormatAndSizeOfWhatOpenCvWrites)
{
    for (const EncodedCase& c : EncodedCases()) {
        const PictureHeader header = HeaderOf(c.bytes);
        EXPECT_EQ(c.format, header.format) << c.what;
        EXPECT_TRUE(header.sized) << c.what;
        EXPECT_EQ(64u, header.width) << c.what;
        EXPECT_EQ(48u, header.height) << c.what;
    }
}

// What the header says of the unchanged picture is never less than what OpenCV gives.
TEST(PictureHeaderTest, TellsNoFewerBytesAPixelThanTheDecoderGives)
{
    for (const EncodedCase& c : EncodedCases()) {
        const PictureHeader header = HeaderOf(c.bytes);
        const cv::Mat decoded = Decoded(c.bytes);
        ASSERT_FALSE(decoded.empty()) << c.what;
        // The header may claim more bytes a pixel than the decode holds, never fewer. A BGR PNG
        // decodes with elemSize 3, so 3 channels of 1 byte pass, and so would 4.
        EXPECT_GE(header.channels * header.sample_bytes, decoded.elemSize()) << c.what;
    }
}

// P1 and P4 have no largest-value field, so 1 is expected; P1, P2 and P3 hold text samples. The
// cases mix comments, tabs, CR and a trailing blank to show where each number ends.
TEST(PictureHeaderTest, NetpbmFilesTellTheirLargestSampleAndHowTheyAreWritten)
{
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

// A bare JPEG 2000 codestream, the one of a JP2 file OpenCV writes, whose image spans width by
// height from an origin of (10, 10), in tiles of that size unless told.
Bytes DeclaredCodestream(std::uint32_t width, std::uint32_t height, std::uint32_t tile_width = 0,
                         std::uint32_t tile_height = 0)
{
    const Bytes jp2 = Encoded(".jp2", cv::Mat(48, 64, CV_8UC3, cv::Scalar(10, 20, 30)));
    const std::string box = "jp2c";
    // Adding 4 skips the box type, so the copy starts at the codestream's first marker.
    const auto start = std::search(jp2.begin(), jp2.end(), box.begin(), box.end()) + 4;
    Bytes codestream(start, jp2.end());
    // SIZ: marker, length, capabilities, then Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz.
    const Bytes fields = BigEndian({width + 10, height + 10, 10, 10, tile_width ? tile_width : width,
                                    tile_height ? tile_height : height, 10, 10});
    // Offset 8 is past the start marker, the SIZ marker, its length and its capabilities, each 2
    // bytes, which puts the eight 4-byte fields right there. Since the tile origin equals the
    // image origin, the tile count is ceil(width / tile width) times ceil(height / tile height):
    // 640 by 480 in 32-pixel tiles gives 20 × 15 = 300.
    std::copy(fields.begin(), fields.end(), codestream.begin() + 8);
    return codestream;
}

// Headers as other programs write them, each declaring 20000 wide and 30000 high.
TEST(PictureHeaderTest, ReadsHeadersOpenCvDoesNotWrite)
{
    using picturefixtures::TiffEntry;
    // The strip data is 64 bytes, matching the byte count in tag 279. Width (tag 256) is a SHORT
    // (type 3) and height (tag 257) a LONG (type 4), so both field widths are read.
    const Bytes samples(64, 7);
    const std::vector<TiffEntry> tiff = {{256, 3, {20000}}, {257, 4, {30000}}, {258, 3, {8}},
                                         {259, 3, {1}},     {262, 3, {1}},     {273, 4, {8}},
                                         {277, 3, {1}},     {278, 4, {30000}}, {279, 4, {64}}};
    const Bytes jpeg = picturefixtures::DeclaredJpeg(20000, 30000);
    // One channel, "R", of 32-bit floating point samples.
    const Bytes exr_channels = {'c', 'h', 'a', 'n', 'n', 'e', 'l', 's', 0, 'c', 'h', 'l', 'i',
                                's', 't', 0,   19,  0,   0,   0,   'R', 0, 2,   0,   0,   0,
                                0,   0,   0,   0,   1,   0,   0,   0,   1, 0,   0,   0,   0};
    // The declared size follows from the window's bounds: 9999 - (-10000) + 1 = 20000 wide and
    // 30004 - 5 + 1 = 30000 high. A negative xMin has to be read as signed.
    const Bytes exr_window = {'d', 'a', 't', 'a', 'W', 'i', 'n', 'd', 'o', 'w', 0, 'b', 'o', 'x', '2', 'i', 0,
                              16, 0, 0, 0,
                              // xMin -10000, yMin 5, xMax 9999, yMax 30004
                              0xF0, 0xD8, 0xFF, 0xFF, 5, 0, 0, 0, 0x0F, 0x27, 0, 0, 0x34, 0x75, 0, 0};
    // The stray-bytes case keeps the start marker, then puts two bytes that are no marker and a
    // pair of 0xFF fill bytes before the first real segment, so the reader has to skip ahead to
    // the next marker.
    const struct {
        std::string what;
        Bytes bytes;
    } cases[] = {
        {"png", picturefixtures::DeclaredPng(20000, 30000)},
        {"jpeg", jpeg},
        {"jpeg with stray bytes and fill before its segments",
         Concatenated({{0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xFF}, Bytes(jpeg.begin() + 2, jpeg.end())})},
        {"top-down bmp", Bmp(40, 20000, -30000, 24)},
        {"os/2 bmp", Bmp(12, 20000, 30000, 24)},
        {"tiff with a short and a long", picturefixtures::Tiff(tiff, samples)},
        {"big-endian tiff", picturefixtures::Tiff(tiff, samples, true)},
        {"extended webp", {'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W',  'E',  'B', 'P',  'V',  'P', '8', 'X',
                           10,  0,   0,   0,   0,  0, 0, 0, 0x1F, 0x4E, 0,   0x2F, 0x75, 0,   0,   0}},
        {"radiance",
         Bytes{'#', '?', 'R', 'G', 'B', 'E', '\n', 'F', 'O', 'R', 'M', 'A', 'T',  '=',  '3', '2', '-',
               'b', 'i', 't', '_', 'r', 'l', 'e',  '_', 'r', 'g', 'b', 'e', '\n', '\n', '-', 'Y', ' ',
               '3', '0', '0', '0', '0', ' ', '+',  'X', ' ', '2', '0', '0', '0',  '0',  '\n'}},
        {"jpeg 2000 codestream", DeclaredCodestream(20000, 30000)},
        {"openexr", Concatenated({{0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0}, exr_channels, exr_window, {0}})},
    };
    for (const auto& c : cases) {
        const PictureHeader header = HeaderOf(c.bytes);
        EXPECT_NE(PictureFormat::kUnknown, header.format) << c.what;
        EXPECT_TRUE(header.sized) << c.what;
        EXPECT_EQ(20000u, header.width) << c.what;
        EXPECT_EQ(30000u, header.height) << c.what;
    }
}

// An OpenEXR file of one attribute before its channels and data window: name, type, value, and
// the size it declares, the value's unless told.
Bytes ExrWithAttribute(const std::string& name, const std::string& type, const Bytes& value,
                       std::uint32_t declared = 0)
{
    // This channel list matches the one in the previous test: one channel of 32-bit float samples.
    const Bytes channels = {'c', 'h', 'a', 'n', 'n', 'e', 'l', 's', 0, 'c', 'h', 'l', 'i',
                            's', 't', 0,   19,  0,   0,   0,   'R', 0, 2,   0,   0,   0,
                            0,   0,   0,   0,   1,   0,   0,   0,   1, 0,   0,   0,   0};
    const Bytes window = {'d', 'a', 't', 'a', 'W', 'i', 'n', 'd', 'o', 'w', 0, 'b', 'o',
                          'x', '2', 'i', 0,   16,  0,   0,   0,   0,   0,   0, 0,   0,
                          0,   0,   0,   7,   0,   0,   0,   7,   0,   0,   0};
    // Each attribute is its name, a zero byte, its type, a zero byte, a 4-byte little-endian size
    // and the value. Passing declared lets the size claim more than the value holds. The last zero
    // byte ends the header.
    return Concatenated({{0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0},
                         TextBytes(name),
                         {0},
                         TextBytes(type),
                         {0},
                         Little({declared ? declared : std::uint32_t(value.size())}, 4),
                         value,
                         channels,
                         window,
                         {0}});
}

// A few dozen bytes may declare what a library allocates before it reads on: 65535 tiles, for
// each of which OpenJPEG keeps kilobytes, a preview of 65535 by 65535 pixels, strings of
// gigabytes, which OpenEXR fills with zeros first. Such a header is not handed to the library, and reading it
// takes no memory.
TEST(PictureHeaderTest, AHeaderThatDeclaresMoreThanItHoldsIsNotRead)
{
    const struct {
        std::string what;
        Bytes bytes;
    } cases[] = {
        {"jpeg 2000 of 65535 tiles", DeclaredCodestream(65535, 1, 1, 1)},
        {"openexr preview", ExrWithAttribute("preview", "preview", Little({65535, 65535}, 4))},
        {"openexr string vector", ExrWithAttribute("names", "stringvector", Little({0x7FFFFFF0}, 4))},
        {"openexr text of 1 GiB", ExrWithAttribute("owner", "string", TextBytes("me"), 0x40000000)},
    };
    for (const auto& c : cases) {
        // ru_maxrss is the process's peak resident size, so it can only rise. A read that
        // allocated what these headers declare would lift it by far more than the limit below.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const PictureHeader header = HeaderOf(c.bytes);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_NE(PictureFormat::kUnknown, header.format) << c.what;
        // The format is still known from the signature, but no size is given for a header the
        // reader refused to go through.
        EXPECT_FALSE(header.sized) << c.what;
        // 64 << 10 kilobytes is 64 MiB, the units Linux reports ru_maxrss in.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 << 10) << c.what << ", kilobytes";
    }
    // A few hundred tiles are read, and counted; so is a preview that its attribute holds.
    const PictureHeader tiled = HeaderOf(DeclaredCodestream(640, 480, 32, 32));
    EXPECT_TRUE(tiled.sized);
    // Working memory grows with the tile count: 300 tiles must count for more than 10 KiB each.
    EXPECT_GT(tiled.working_bytes, 300u * 10 * 1024);
    // Width 1 and height 1 followed by 4 bytes is one pixel of data that the attribute really
    // holds, so it is read and the file is sized.
    const Bytes preview = Concatenated({Little({1, 1}, 4), {1, 2, 3, 4}});
    EXPECT_TRUE(HeaderOf(ExrWithAttribute("preview", "preview", preview)).sized);
}

TEST(PictureHeaderTest, OtherBytesAreNoPicture)
{
    // "P5" alone carries no more than its signature and is not taken as a picture. "RIFF....WAVE"
    // has the container but not the WebP type.
    const std::vector<std::string> cases = {
        "", "not a picture at all", "P8\n3 2\n", "P5", "PX\n", "RIFF....WAVE", std::string("\0\0\0\0", 4)};
    for (const std::string& c : cases)
        EXPECT_EQ(PictureFormat::kUnknown, HeaderOf(c).format) << c;
    // A null pointer with a nonzero size must give an unknown format rather than be read.
    EXPECT_EQ(PictureFormat::kUnknown, ReadPictureHeader(nullptr, 5).format);
}

// Cut anywhere past its signature, a file is still known by it, and a size it tells other
// than the whole file's is one the decoder gives no picture of (a text header cut inside a
// number reads as a smaller one). Each cut is a copy of its own: the address build sees a read
// past.
TEST(PictureHeaderTest, AFileCutShortTellsNoSizeItDoesNotHold)
{
    for (const EncodedCase& c : EncodedCases()) {
        // Only the first 4096 bytes are cut, which covers the headers while keeping the loop
        // bounded.
        for (std::size_t size = 0; size < std::min<std::size_t>(c.bytes.size(), 4096); ++size) {
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(size));
            const PictureHeader header = HeaderOf(cut);
            // Under 12 bytes the format may be unknown. From 12 bytes on, the signature must still
            // name the same format.
            EXPECT_TRUE(size < 12 || header.format == c.format) << c.what << ", " << size << " bytes";
            // A size other than the true 64 by 48 is allowed only where OpenCV gives no picture
            // for the same cut bytes.
            if (header.sized && (header.width != 64 || header.height != 48)) {
                EXPECT_TRUE(Decoded(cut).empty()) << c.what << ", " << size << " bytes";
            }
        }
    }
}

// Any bytes at all give an answer: whole files with bytes changed at random and cut anywhere,
// each a copy of its own.
TEST(PictureHeaderTest, AnyBytesAreSafe)
{
    // The fixed seed makes every run change the same bytes, so a failing round can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::vector<EncodedCase> files = EncodedCases();
    for (int round = 0; round < 20000; ++round) {
        const Bytes& file = files[round % files.size()].bytes;
        Bytes bytes(file.begin(),
                    file.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(file.size(), 4096)));
        // Each round changes between 1 and 8 bytes, cycling with the round number, before cutting
        // to a random length from 0 to the whole.
        const int changes = 1 + round % 8;
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<unsigned char>(byte(random));
        bytes.resize(random() % (bytes.size() + 1));
        // The vector is asked to drop spare capacity, so the buffer ends where the bytes do.
        bytes.shrink_to_fit();
        // The result is ignored: the test passes if no round crashes or trips a sanitizer.
        HeaderOf(bytes);
    }
}

struct SideBySideCase {
    std::string what;
    Bytes bytes;
    // The size checked; 0 by 0 for none.
    std::uint64_t width;
    std::uint64_t height;
    // Whether OpenCV gives a picture, of that size.
    bool decoded;
};

// Builds a case from header text alone; the samples are added when the test runs.
SideBySideCase Text(const std::string& what, const std::string& header, std::uint64_t width,
                    std::uint64_t height, bool decoded)
{
    return {what, Bytes(header.begin(), header.end()), width, height, decoded};
}

// Headers of the formats OpenCV reads with its own code, crafted as its readers' rules allow
// or refuse them: comments ended by CR, LF or CRLF, tabs and other blanks, leading zeros,
// signs, numbers beyond an int or 2^64, negative heights, missing fields.
std::vector<SideBySideCase> SideBySideCases()
{
    const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n";
    // The expected sizes show that OpenCV's readers differ: PFM and Radiance take signs, trailing
    // text and widths that wrap to an int (4294967299 is 2^32 + 3, read as 3), while PGM and PAM
    // refuse them. The header reader must give the same answer as each one.
    return {
        Text("pgm", "P5\n3 2\n255\n", 3, 2, true),
        Text("pgm, comment ended by CR", "P5\n# made\r3 2\n255\n", 3, 2, true),
        Text("pgm, comment ended by CRLF", "P5\n# made\r\n3 2\n255\n", 3, 2, true),
        Text("pgm, comments ended by LF, then CR", "P5\n# a\n# b\r3 2\n255\n", 3, 2, true),
        Text("pgm, a comment right after a number", "P5\n3#wide\n2\n255\n", 0, 0, false),
        Text("pgm, tabs", "P5\t3\t2\t255\t", 3, 2, true),
        Text("pgm, vertical tab and form feed", "P5 3\v2\f255 ", 3, 2, true),
        Text("pgm, leading zeros", "P5\n0003 00002\n255\n", 3, 2, true),
        Text("pgm, 16-bit", "P5\n3 2\n65535\n", 3, 2, true),
        Text("pgm, largest value too large", "P5\n3 2\n65536\n", 0, 0, false),
        Text("pgm, width of INT_MAX", "P5\n2147483647 1\n255\n", 2147483647, 1, false),
        Text("pgm, width beyond an int", "P5\n2147483648 1\n255\n", 0, 0, false),
        Text("pgm, width beyond 2^64", "P5\n18446744073709551617 1\n255\n", 0, 0, false),
        Text("pgm, negative width", "P5\n-3 2\n255\n", 0, 0, false),
        Text("pgm, signed width", "P5\n+3 2\n255\n", 0, 0, false),
        Text("pgm, no height", "P5\n3\n", 0, 0, false),
        Text("pgm, zero height", "P5\n3 0\n255\n", 0, 0, false),
        Text("ppm", "P6\n3 2\n255\n", 3, 2, true),
        Text("pbm", "P4\n3 2\n", 3, 2, true),
        Text("pam", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n", 3, 2, true),
        Text("pam, CRLF", "P7\r\nWIDTH 3\r\nHEIGHT 2\r\nDEPTH 3\r\nMAXVAL 255\r\nENDHDR\n", 3, 2, true),
        Text("pam, comment ended by CR", "P7\n#c\rWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 3, 2,
             true),
        Text("pam, tab and trailing blanks", "P7\nWIDTH\t3 \nHEIGHT 2\t\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 3, 2,
             true),
        Text("pam, leading zeros", "P7\nWIDTH 003\nHEIGHT 02\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 3, 2, true),
        Text("pam, width twice", "P7\nWIDTH 3\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 0, 0,
             false),
        Text("pam, negative width", "P7\nWIDTH -3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 0, 0, false),
        Text("pam, text after the width", "P7\nWIDTH 3x\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 0, 0,
             false),
        Text("pam, width of INT_MAX", "P7\nWIDTH 2147483647\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 0, 0,
             false),
        Text("pam, no height", "P7\nWIDTH 3\nDEPTH 1\nMAXVAL 255\nENDHDR\n", 0, 0, false),
        Text("pfm", "PF\n3 2\n-1\n", 3, 2, true),
        Text("grey pfm", "Pf\n3 2\n-1\n", 3, 2, true),
        Text("pfm, tab and CR", "PF\n3\t2\r-1\n", 3, 2, true),
        Text("pfm, two blanks", "PF\n3  2\n-1\n", 0, 0, false),
        Text("pfm, signed width", "PF\n+3 2\n-1\n", 3, 2, true),
        Text("pfm, leading zeros", "PF\n003 2\n-1\n", 3, 2, true),
        Text("pfm, text after the width", "PF\n3x 2\n-1\n", 3, 2, true),
        Text("pfm, width cut to an int", "PF\n4294967299 2\n-1\n", 3, 2, true),
        Text("pfm, width beyond 2^64", "PF\n18446744073709551617 2\n-1\n", 0, 0, false),
        Text("pfm, negative width", "PF\n-3 2\n-1\n", 0, 0, false),
        Text("pfm, CRLF after the signature", "PF\r\n3 2\n-1\n", 0, 0, false),
        Text("radiance", hdr + "-Y 2 +X 3\n", 3, 2, true),
        Text("radiance, gamma", "#?RGBE\nGAMMA=1\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n", 3, 2, true),
        Text("radiance, x first", hdr + "+X 3 -Y 2\n", 0, 0, false),
        Text("radiance, an empty line before the format",
             "#?RADIANCE\n\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n", 0, 0, false),
        Text("radiance, CRLF", "#?RADIANCE\r\nFORMAT=32-bit_rle_rgbe\r\n\r\n-Y 2 +X 3\r\n", 0, 0, false),
        Text("radiance, blanks", hdr + "-Y  2   +X\t3\n", 3, 2, true),
        Text("radiance, zeros and a sign", hdr + "-Y 002 +X +3\n", 3, 2, true),
        Text("radiance, width cut to an int", hdr + "-Y 2 +X 4294967299\n", 3, 2, true),
        Text("radiance, width beyond 2^64", hdr + "-Y 2 +X 18446744073709551617\n", 0, 0, false),
        Text("radiance, negative width", hdr + "-Y 2 +X -3\n", 0, 0, false),
        Text("radiance, no width", hdr + "-Y 2\n", 0, 0, false),
        Text("radiance, a blank first", hdr + " -Y 2 +X 3\n", 0, 0, false),
        {"bmp", Bmp(40, 3, 2, 24), 3, 2, true},
        {"bmp, top-down", Bmp(40, 3, -2, 24), 3, 2, true},
        {"bmp, negative width", Bmp(40, -3, 2, 24), 0, 0, false},
        {"bmp, no height", Bmp(40, 3, 0, 24), 0, 0, false},
        {"bmp, height INT_MIN", Bmp(40, 3, INT32_MIN, 24), 0, 0, false},
        {"os/2 bmp", Bmp(12, 3, 2, 24), 3, 2, true},
        {"bmp, 36-byte information header", Bmp(36, 3, 2, 24), 3, 2, true},
        {"bmp, 16-byte information header", Bmp(16, 3, 2, 24), 0, 0, false},
        {"bmp, 108-byte information header", Bmp(108, 3, 2, 24), 3, 2, true},
        {"bmp, palette", Bmp(40, 3, 2, 8), 3, 2, true},
        {"bmp, too many colours", Bmp(40, 3, 2, 8, 0, 300), 0, 0, false},
        {"bmp, 32-bit bit fields", Bmp(40, 3, 2, 32, 3), 3, 2, true},
        {"bmp, 16-bit fields of no known layout", Bmp(40, 3, 2, 16, 3), 0, 0, false},
        {"sun raster", Concatenated({BigEndian({0x59a66a95, 3, 2, 24, 18, 1, 0, 0})}), 3, 2, true},
        {"grey sun raster", Concatenated({BigEndian({0x59a66a95, 3, 2, 8, 6, 1, 0, 0})}), 3, 2, true},
        {"sun raster, width beyond an int",
         Concatenated({BigEndian({0x59a66a95, 0x80000003, 2, 24, 18, 1, 0, 0})}), 0, 0, false},
    };
}

// Whenever OpenCV gives a picture, its size is the size checked; each header is followed by
// enough samples for its picture, bytes no text header takes for a number.
TEST(PictureHeaderTest, OpenCvsOwnReadersGiveTheSizeChecked)
{
    // c is taken by value, so each case is padded in its own copy.
    for (SideBySideCase c : SideBySideCases()) {
        c.bytes.resize(c.bytes.size() + 4096, 0x01);
        const PictureHeader header = HeaderOf(c.bytes);
        // A width of 0 in a case means no size is expected, so sized must be false exactly there.
        EXPECT_EQ(c.width != 0, header.sized) << c.what;
        EXPECT_EQ(c.width, header.width) << c.what;
        EXPECT_EQ(c.height, header.height) << c.what;
        const cv::Mat decoded = Decoded(c.bytes);
        EXPECT_EQ(c.decoded, !decoded.empty()) << c.what;
        if (!decoded.empty()) {
            // A picture OpenCV gives must have the header's size, not only the size listed for the
            // case.
            EXPECT_EQ(header.width, std::uint64_t(decoded.cols)) << c.what;
            EXPECT_EQ(header.height, std::uint64_t(decoded.rows)) << c.what;
            EXPECT_GE(header.channels * header.sample_bytes, decoded.elemSize()) << c.what;
        }
    }
}

TEST(PictureHeaderTest, MoreThanCountsWithoutOverflow)
{
    // The budget is 2^28 pixels: 16384 × 16384 is exactly that, so it is not more, while one more
    // row is.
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
    // A default header is not sized and never counts as more.
    EXPECT_FALSE(PictureHeader().MoreThan(budget));
}

}  // namespace
