// Writes the starting corpus of picture_decode: a small picture of every format the elements
// read, made with OpenCV's encoders, libtiff for the tiles and by hand where neither writes
// the form (a JPEG turned by EXIF, a bare JPEG 2000 codestream); and small forms of the files
// the header check once read otherwise than their decoders (the benchmark's makers).
// Usage: make_picture_corpus <folder>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BudgetFiles.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <tiffio.h>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "could not write %s\n", what.c_str());
    std::exit(1);
}

// A small picture of random samples. OpenJPEG's encoder takes nothing below 32 x 32.
// Wider than high, so that a turn shows in its size.
cv::Mat Picture(int depth, int channels, int rows = 12, int columns = 16)
{
    cv::Mat picture(rows, columns, CV_MAKETYPE(depth, channels));
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(depth == CV_16U ? 65535 : 255));
    if (depth == CV_32F)
        picture /= 255.0;
    return picture;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        Fail(path);
}

std::vector<unsigned char> Encode(const std::string& extension, const cv::Mat& picture,
                                  const std::vector<int>& parameters = {})
{
    std::vector<unsigned char> bytes;
    if (!cv::imencode(extension, picture, bytes, parameters))
        Fail(extension);
    return bytes;
}

// A JPEG whose EXIF block (little-endian, one entry) turns it a quarter clockwise.
std::vector<unsigned char> TurnedJpeg()
{
    std::vector<unsigned char> bytes = Encode(".jpg", Picture(CV_8U, 3));
    const std::vector<unsigned char> body = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3,
                                             0,   1,   0,  0, 0, 6, 0, 0, 0, 0, 0,    0,    0};
    std::vector<unsigned char> exif = {
        0xFF, 0xE1, 0, static_cast<unsigned char>(8 + body.size()), 'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), body.begin(), body.end());
    bytes.insert(bytes.begin() + 2, exif.begin(), exif.end());
    return bytes;
}

std::uint32_t Big32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The codestream a .jp2 file carries in its "jp2c" box.
std::vector<unsigned char> Codestream(const std::vector<unsigned char>& jp2)
{
    for (std::size_t at = 0; at + 8 <= jp2.size();) {
        const std::size_t length = Big32(jp2, at);
        if (std::string(jp2.begin() + at + 4, jp2.begin() + at + 8) == "jp2c")
            return std::vector<unsigned char>(jp2.begin() + at + 8,
                                              length ? jp2.begin() + at + length : jp2.end());
        if (length < 8)
            break;
        at += length;
    }
    Fail("the JPEG 2000 codestream");
}

// An 8-bit RGB TIFF of two 16 x 16 tiles, which OpenCV's encoder does not write; deflated,
// as OpenCV 4.6 decodes no uncompressed tiles from memory.
void WriteTiledTiff(const std::string& path)
{
    const int side = 16;
    const cv::Mat picture = Picture(CV_8U, 3, side, 2 * side);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        Fail(path);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.cols);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.rows);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, side);
    bool written = true;
    for (int x = 0; x < picture.cols; x += side) {
        cv::Mat tile = picture(cv::Rect(x, 0, side, side)).clone();
        written = written && TIFFWriteTile(tiff, tile.data, static_cast<std::uint32_t>(x), 0, 0, 0) >= 0;
    }
    TIFFClose(tiff);
    if (!written)
        Fail(path);
}

// An 8-bit BMP of two colours whose rows are coded in runs: runs, ends of rows, a move,
// indices as they are, the end of the picture. The decoder expands the rows to an
// uncompressed copy first.
std::vector<unsigned char> RunLengthBmp(std::uint32_t width, std::uint32_t height)
{
    const std::vector<unsigned char> runs = {30, 1, 19, 0, 0, 0, 0, 2, 10, 3, 20, 1, 0, 3, 1, 0, 1, 0, 0, 1};
    const std::uint32_t offset = 14 + 40 + 2 * 4;
    std::vector<unsigned char> bmp = {'B', 'M'};
    for (const std::uint32_t value : {offset + std::uint32_t(runs.size()), 0u, offset, 40u, width, height})
        budgetfiles::AppendLittle(bmp, value, 4);
    budgetfiles::AppendLittle(bmp, 1, 2);  // planes
    budgetfiles::AppendLittle(bmp, 8, 2);  // bits per pixel
    for (const std::uint32_t value : {1u, std::uint32_t(runs.size()), 0u, 0u, 2u, 0u})
        budgetfiles::AppendLittle(bmp, value, 4);
    bmp.insert(bmp.end(), {0, 0, 0, 0, 40, 90, 200, 0});
    bmp.insert(bmp.end(), runs.begin(), runs.end());
    return bmp;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // OpenCV reads and writes OpenEXR only when asked to, before its first use.
    setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 1);
    const std::string folder = std::string(argv[1]) + "/";
    const cv::Mat colour = Picture(CV_8U, 3);
    const cv::Mat grey = Picture(CV_8U, 1);
    const cv::Mat floats = Picture(CV_32F, 3);
    const std::vector<unsigned char> jp2 = Encode(".jp2", Picture(CV_8U, 3, 32, 40));
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } files[] = {
        {"grey8.png", Encode(".png", grey)},
        {"rgba8.png", Encode(".png", Picture(CV_8U, 4))},
        {"grey16.png", Encode(".png", Picture(CV_16U, 1))},
        {"rgba16.png", Encode(".png", Picture(CV_16U, 4))},
        {"baseline.jpg", Encode(".jpg", colour)},
        {"progressive.jpg", Encode(".jpg", colour, {cv::IMWRITE_JPEG_PROGRESSIVE, 1})},
        {"grey.jpg", Encode(".jpg", grey)},
        {"turned.jpg", TurnedJpeg()},
        {"picture.bmp", Encode(".bmp", colour)},
        {"text.pbm", Encode(".pbm", grey, {cv::IMWRITE_PXM_BINARY, 0})},
        {"bytes.pbm", Encode(".pbm", grey)},
        {"text.pgm", Encode(".pgm", grey, {cv::IMWRITE_PXM_BINARY, 0})},
        {"bytes.pgm", Encode(".pgm", Picture(CV_16U, 1))},
        {"text.ppm", Encode(".ppm", colour, {cv::IMWRITE_PXM_BINARY, 0})},
        {"bytes.ppm", Encode(".ppm", colour)},
        {"picture.pam",
         Encode(".pam", Picture(CV_8U, 4), {cv::IMWRITE_PAM_TUPLETYPE, cv::IMWRITE_PAM_FORMAT_RGB_ALPHA})},
        {"picture.pfm", Encode(".pfm", floats)},
        {"strips.tif", Encode(".tif", colour)},
        {"float.tif", Encode(".tif", floats)},
        {"picture.webp", Encode(".webp", Picture(CV_8U, 4), {cv::IMWRITE_WEBP_QUALITY, 101})},
        {"lossy.webp", Encode(".webp", colour)},
        {"picture.ras", Encode(".ras", colour)},
        {"picture.hdr", Encode(".hdr", floats)},
        {"picture.jp2", jp2},
        {"codestream.j2k", Codestream(jp2)},
        {"picture.exr", Encode(".exr", floats)},
        {"fill.jpg", budgetfiles::Jpeg(16, 16, 4)},
        {"twice.tif",
         budgetfiles::StripedTiff(16, 12, 1, 8, 1, 4,
                                  {{256, budgetfiles::kLong, {1}}, {257, budgetfiles::kLong, {1}}})},
        {"comment.pbm", budgetfiles::TextHeaded("P4\n#\r16 12\n1 1\n", 2 * 12)},
        // A tile far larger than its picture: the decoder's buffers for it must be counted.
        {"large_tile.tif", budgetfiles::TiledTiff(768)},
        // Rows coded in runs, expanded to a copy before the decode.
        {"runs.bmp", RunLengthBmp(61, 40)},
    };
    for (const auto& file : files)
        WriteBytes(folder + file.name, file.bytes);
    WriteTiledTiff(folder + "tiles.tif");
    return 0;
}
