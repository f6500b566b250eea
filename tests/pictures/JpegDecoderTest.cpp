#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"
#include "pictures/JpegDecoder.h"

namespace {

// How a fixture is compressed: its colour space, luma sampling, progressive or not.
struct Compression {
    J_COLOR_SPACE colour;
    int luma_sampling;  // 1 for 4:4:4, 2 for 4:2:0
    bool progressive;
};

// The picture (grey, BGR or CMYK by its channels) compressed with libjpeg as described.
std::vector<unsigned char> Compressed(const cv::Mat& picture, const Compression& how)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.cols);
    info.image_height = static_cast<JDIMENSION>(picture.rows);
    info.input_components = picture.channels();
    info.in_color_space = how.colour;
    jpeg_set_defaults(&info);
    info.comp_info[0].h_samp_factor = how.luma_sampling;
    info.comp_info[0].v_samp_factor = how.luma_sampling;
    if (how.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.ptr(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

cv::Mat Noise(int rows, int columns, int channels)
{
    cv::Mat picture(rows, columns, CV_8UC(channels));
    cv::randu(picture, 0, 256);
    return picture;
}

struct JpegCase {
    std::string name;
    std::vector<unsigned char> bytes;
};

std::vector<JpegCase> Cases()
{
    const cv::Mat colour = Noise(37, 53, 3);
    std::vector<unsigned char> opencv;
    cv::imencode(".jpg", colour, opencv);
    std::vector<unsigned char> opencv_progressive;
    cv::imencode(".jpg", colour, opencv_progressive, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    return {
        {"OpenCV's baseline 4:2:0", opencv},
        {"OpenCV's progressive", opencv_progressive},
        {"baseline 4:4:4", Compressed(colour, {JCS_EXT_BGR, 1, false})},
        {"baseline 4:2:0", Compressed(colour, {JCS_EXT_BGR, 2, false})},
        {"progressive 4:2:0", Compressed(colour, {JCS_EXT_BGR, 2, true})},
        {"grey", Compressed(Noise(37, 53, 1), {JCS_GRAYSCALE, 1, false})},
        {"grey progressive", Compressed(Noise(37, 53, 1), {JCS_GRAYSCALE, 1, true})},
        {"CMYK", Compressed(Noise(37, 53, 4), {JCS_CMYK, 1, false})},
        {"EXIF orientation 6", exiffixtures::OrientedJpeg(colour, 6)},
        {"grey, EXIF orientation 5", exiffixtures::OrientedJpeg(Noise(37, 53, 1), 5)},
    };
}

// The same picture as OpenCV's own decode, pixel for pixel, with both flags the system reads
// with, and nothing to warn of; not turned by an EXIF orientation, which the caller does.
TEST(JpegDecoderTest, DecodesAsOpenCvDoes)
{
    for (const JpegCase& c : Cases()) {
        for (const int flags : {cv::IMREAD_COLOR, cv::IMREAD_UNCHANGED}) {
            SCOPED_TRACE(c.name + (flags == cv::IMREAD_COLOR ? ", colour" : ", unchanged"));
            const cv::Mat expected = cv::imdecode(c.bytes, flags | cv::IMREAD_IGNORE_ORIENTATION);
            ASSERT_FALSE(expected.empty());
            std::string warning = "left over";
            const cv::Mat image = DecodeJpeg(c.bytes, flags, warning);
            ASSERT_EQ(expected.type(), image.type());
            ASSERT_EQ(expected.size(), image.size());
            EXPECT_EQ(0.0, cv::norm(image, expected, cv::NORM_INF));
            EXPECT_EQ("", warning);
        }
    }
}

// Entropy-coded data overwritten in the middle: the picture OpenCV gives, and libjpeg's words
// for what is wrong.
TEST(JpegDecoderTest, ADamagedPictureComesWithLibjpegsWarning)
{
    const std::vector<unsigned char> bytes = picturefixtures::DamagedJpeg(1);
    std::string warning;
    const cv::Mat image = DecodeJpeg(bytes, cv::IMREAD_COLOR, warning);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(0.0, cv::norm(image, cv::imdecode(bytes, cv::IMREAD_COLOR), cv::NORM_INF));
    EXPECT_EQ(0u, warning.find("Corrupt JPEG data: ")) << warning;
}

// What libjpeg cannot decode at all gives no picture, whatever follows the start marker.
TEST(JpegDecoderTest, WhatLibjpegGivesUpOnGivesNoPicture)
{
    const std::vector<unsigned char> whole = Compressed(Noise(16, 16, 3), {JCS_EXT_BGR, 2, false});
    const std::vector<std::vector<unsigned char>> cases = {
        {0xFF, 0xD8},
        {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02},
        std::vector<unsigned char>(whole.begin(), whole.begin() + 40),
    };
    for (const std::vector<unsigned char>& bytes : cases) {
        std::string warning;
        EXPECT_TRUE(DecodeJpeg(bytes, cv::IMREAD_UNCHANGED, warning).empty()) << bytes.size();
    }
}

}  // namespace
