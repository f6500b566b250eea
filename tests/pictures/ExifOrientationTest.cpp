// The EXIF orientation of JPEG bytes from outside: found where phones write it, and 1 for
// anything else, however it is broken, without reading past the bytes.
#include "pictures/ExifOrientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ExifFixtures.h"

namespace {

using exiffixtures::OrientationBlock;
using exiffixtures::WithExif;

std::vector<unsigned char> SmallJpeg()
{
    return exiffixtures::Jpeg(cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
}

// The body with the bytes from `at` on replaced.
std::vector<unsigned char> Patched(std::vector<unsigned char> body, std::size_t at,
                                   const std::vector<unsigned char>& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        body[at + i] = bytes[i];
    return body;
}

TEST(ExifOrientationTest, ReadsTheOrientationInEitherByteOrder)
{
    for (int orientation = 1; orientation <= 8; ++orientation) {
        EXPECT_EQ(orientation,
                  JpegExifOrientation(WithExif(SmallJpeg(), OrientationBlock(orientation, false))));
        EXPECT_EQ(orientation,
                  JpegExifOrientation(WithExif(SmallJpeg(), OrientationBlock(orientation, true))));
    }
}

TEST(ExifOrientationTest, AnythingElseIsUpright)
{
    const std::vector<unsigned char> block = OrientationBlock(6, false);
    std::vector<unsigned char> after_picture = SmallJpeg();
    const std::vector<unsigned char> exif = WithExif(SmallJpeg(), block);
    // An EXIF segment after the end of the image does not count.
    after_picture.insert(after_picture.end(), exif.begin() + 2, exif.end());
    std::vector<unsigned char> other_app1 = WithExif(SmallJpeg(), block);
    other_app1[6] = 'X';
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"nothing", {}},
        {"not a JPEG", {'P', 'N', 'G', 0, 1, 2, 3, 4}},
        {"no EXIF block", SmallJpeg()},
        {"EXIF after the picture", after_picture},
        {"another APP1 block", other_app1},
        {"no byte order", WithExif(SmallJpeg(), Patched(block, 0, {'I', 'M'}))},
        {"not 42", WithExif(SmallJpeg(), Patched(block, 2, {43}))},
        {"directory past the end", WithExif(SmallJpeg(), Patched(block, 4, {0xF0, 0xFF, 0xFF, 0xFF}))},
        {"directory at the last byte", WithExif(SmallJpeg(), Patched(block, 4, {25, 0, 0, 0}))},
        {"more entries than bytes", WithExif(SmallJpeg(), Patched(block, 8, {0xFF, 0xFF, 0x00, 0x01}))},
        {"orientation 0", WithExif(SmallJpeg(), OrientationBlock(0, false))},
        {"orientation 9", WithExif(SmallJpeg(), OrientationBlock(9, false))},
        {"orientation as a LONG", WithExif(SmallJpeg(), Patched(block, 12, {4}))},
        {"block cut before the entry",
         WithExif(SmallJpeg(), std::vector<unsigned char>(block.begin(), block.begin() + 12))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(1, JpegExifOrientation(c.bytes)) << c.what;
}

// Cut at every length, and with the segment length claiming more than is there: never a read
// past the bytes (the sanitizer builds would say), and never a value outside 1 to 8.
TEST(ExifOrientationTest, CutOrOverlongBytesAreSafe)
{
    const std::vector<unsigned char> jpeg = WithExif(SmallJpeg(), OrientationBlock(6, true));
    for (std::size_t size = 0; size <= jpeg.size(); ++size) {
        const std::vector<unsigned char> cut(jpeg.begin(), jpeg.begin() + size);
        const int orientation = JpegExifOrientation(cut);
        EXPECT_TRUE(orientation == 1 || orientation == 6) << size;
    }
    std::vector<unsigned char> overlong = jpeg;
    overlong[4] = 0xFF;
    overlong[5] = 0xFF;
    EXPECT_EQ(1, JpegExifOrientation(overlong));
}

TEST(ExifOrientationTest, TurnsAsEachOrientationSays)
{
    // 2 x 3: a b c / d e f.
    const cv::Mat stored = (cv::Mat_<uchar>(2, 3) << 1, 2, 3, 4, 5, 6);
    const struct {
        int orientation;
        cv::Mat upright;
    } cases[] = {
        {1, (cv::Mat_<uchar>(2, 3) << 1, 2, 3, 4, 5, 6)}, {2, (cv::Mat_<uchar>(2, 3) << 3, 2, 1, 6, 5, 4)},
        {3, (cv::Mat_<uchar>(2, 3) << 6, 5, 4, 3, 2, 1)}, {4, (cv::Mat_<uchar>(2, 3) << 4, 5, 6, 1, 2, 3)},
        {5, (cv::Mat_<uchar>(3, 2) << 1, 4, 2, 5, 3, 6)}, {6, (cv::Mat_<uchar>(3, 2) << 4, 1, 5, 2, 6, 3)},
        {7, (cv::Mat_<uchar>(3, 2) << 6, 3, 5, 2, 4, 1)}, {8, (cv::Mat_<uchar>(3, 2) << 3, 6, 2, 5, 1, 4)},
        {9, (cv::Mat_<uchar>(2, 3) << 1, 2, 3, 4, 5, 6)},
    };
    for (const auto& c : cases) {
        cv::Mat image = stored.clone();
        TurnUpright(image, c.orientation);
        ASSERT_EQ(c.upright.size(), image.size()) << c.orientation;
        EXPECT_EQ(0.0, cv::norm(image, c.upright, cv::NORM_INF)) << c.orientation;
    }
}

}  // namespace
