#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/BmpFixtures.h"
#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"
#include "pictures/ImageFile.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeader.h"
#include "support/CountingAllocator.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

class ImageFileReadTest : public ::testing::Test {
protected:
    cv::Mat Read(const Bytes& bytes, int flags, ImageFileOutcome& outcome)
    {
        const std::string path = dir.File("picture");
        picturefixtures::WriteFile(path, bytes);
        return ReadImageFile(path, flags, outcome);
    }

    testsupport::TempDir dir;
};

// A file whose header tells no size, or a size of nothing, is not handed to the decoder.
TEST_F(ImageFileReadTest, APictureWithoutASizeIsNotDecoded)
{
    const Bytes png = picturefixtures::DeclaredPng(8, 8);
    const std::vector<Bytes> cases = {
        TextBytes("P5\n"),
        TextBytes("P5\n0 5\n255\n" + std::string(64, '\x07')),
        TextBytes("P5\n5 0\n255\n" + std::string(64, '\x07')),
        Bytes(png.begin(), png.begin() + 16),
        {0xFF, 0xD8, 0xFF, 0xD9},
        TextBytes("BM"),
        TextBytes("not a picture at all"),
    };
    for (const Bytes& bytes : cases) {
        const std::string what(bytes.begin(), bytes.end());
        ImageFileOutcome outcome;
        const std::uint64_t decoded = PicturesDecoded();
        EXPECT_TRUE(Read(bytes, cv::IMREAD_UNCHANGED, outcome).empty()) << what;
        EXPECT_EQ(decoded, PicturesDecoded()) << what;
        EXPECT_FALSE(outcome.too_large) << what;
        EXPECT_EQ(0u, outcome.width) << what;
        EXPECT_EQ(0u, outcome.height) << what;
        EXPECT_EQ("Could not decode image " + dir.File("picture"), outcome.Describe(dir.File("picture")))
            << what;
    }
}

// The outcome tells what was checked: the size, and the bytes counted, which hold the picture
// as read (the file's own depth and channels unchanged, 8-bit colour else), a turned copy, and
// the file's bytes.
TEST_F(ImageFileReadTest, TheOutcomeTellsTheSizeAndTheBytesChecked)
{
    Bytes deep;
    ASSERT_TRUE(cv::imencode(".png", cv::Mat(48, 64, CV_16UC4, cv::Scalar::all(900)), deep));
    cv::Mat stored(32, 16, CV_8UC3, cv::Scalar(1, 2, 3));
    const Bytes turned = exiffixtures::OrientedJpeg(stored, 6);
    const struct {
        std::string what;
        Bytes bytes;
        int flags;
        std::uint64_t width;
        std::uint64_t height;
        std::uint64_t picture_bytes;
    } cases[] = {
        {"16-bit rgba, unchanged", deep, cv::IMREAD_UNCHANGED, 64, 48, 64 * 48 * 8},
        {"16-bit rgba, as colour", deep, cv::IMREAD_COLOR, 64, 48, 64 * 48 * 3},
        {"turned jpeg, unchanged", turned, cv::IMREAD_UNCHANGED, 16, 32, 2 * 16 * 32 * 3},
        {"turned jpeg, as colour", turned, cv::IMREAD_COLOR, 16, 32, 2 * 16 * 32 * 3},
    };
    for (const auto& c : cases) {
        ImageFileOutcome outcome;
        EXPECT_FALSE(Read(c.bytes, c.flags, outcome).empty()) << c.what;
        EXPECT_FALSE(outcome.too_large) << c.what;
        EXPECT_EQ(c.width, outcome.width) << c.what;
        EXPECT_EQ(c.height, outcome.height) << c.what;
        // Beside them, a few rows' worth of the decoder's.
        EXPECT_LE(c.picture_bytes + c.bytes.size(), outcome.bytes) << c.what;
        EXPECT_GT(c.picture_bytes + c.bytes.size() + 4096, outcome.bytes) << c.what;
    }
    ImageFileOutcome outcome;
    EXPECT_TRUE(
        Read(picturefixtures::DeclaredPng(16384, 16384, CV_16UC4), cv::IMREAD_UNCHANGED, outcome).empty());
    EXPECT_TRUE(outcome.too_large);
    EXPECT_EQ(16384u, outcome.width);
    EXPECT_EQ(16384u, outcome.height);
    EXPECT_GT(outcome.bytes, std::uint64_t(2) << 30);
    // In megabytes, rounded up: 2 GiB of samples and the rest.
    EXPECT_EQ("Could not read image p: the picture is too large to read whole: its 16384 x 16384 pixels take "
              "2049 MB to read, more than the 768 MB a picture may take",
              outcome.Describe("p"));
}

TEST(ImageFileTest, MegabytesAreRoundedUp)
{
    EXPECT_EQ(0u, MegabytesUp(0));
    EXPECT_EQ(1u, MegabytesUp(1));
    EXPECT_EQ(768u, MegabytesUp(kMaxPictureBytes));
    EXPECT_EQ(769u, MegabytesUp(kMaxPictureBytes + 1));
    EXPECT_EQ(1116u, MegabytesUp(1169539279));
}

// A BMP whose rows are coded in runs over their padding, as ImageMagick writes them, at a
// width that leaves padding: each row shows its own pixels, at both reads and both depths.
TEST_F(ImageFileReadTest, ARunLengthBmpWithPaddedRowsShowsEachRowAsItIs)
{
    const std::vector<cv::Vec3b> palette = bmpfixtures::ColourPalette();
    for (const int bits : {8, 4}) {
        const bmpfixtures::Indices rows = bmpfixtures::Stripes(7, 6, 16);
        const Bytes file =
            bmpfixtures::RunLengthBmp(7, 6, bits, palette, bmpfixtures::RowRuns(rows, bits, true));
        for (const int flags : {cv::IMREAD_UNCHANGED, cv::IMREAD_COLOR}) {
            ImageFileOutcome outcome;
            const cv::Mat image = Read(file, flags, outcome);
            ASSERT_EQ(cv::Size(7, 6), image.size()) << bits << " bits";
            EXPECT_EQ(0.0, cv::norm(bmpfixtures::Shown(rows, 7, palette), image, cv::NORM_INF))
                << bits << " bits";
        }
    }
}

// The limits are 2^28 pixels in all, of any shape, and 768 MiB to read (as the README says):
// a panorama wider than 16384 pixels is taken, and "Image Read" reads a 16-bit RGBA PNG of up
// to about 10030 by 10030.
TEST(ImageFileTest, ThePixelLimitIsOfPixelsInAllAndTheByteLimitOfTheRead)
{
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        int type;
        bool taken;
    } cases[] = {
        {20000, 2500, CV_8UC1, true},   {65536, 4096, CV_8UC1, true},    {65536, 4097, CV_8UC1, false},
        {10030, 10030, CV_16UC4, true}, {10040, 10040, CV_16UC4, false},
    };
    for (const auto& c : cases) {
        const Bytes png = picturefixtures::DeclaredPng(c.width, c.height, c.type);
        const PictureHeader header = ReadPictureHeader(png.data(), png.size());
        const bool taken = !header.MoreThan(kMaxPicturePixels) &&
                           BytesToRead(header, cv::IMREAD_UNCHANGED, false, png.size()) <= kMaxPictureBytes;
        EXPECT_EQ(c.taken, taken) << c.width << " x " << c.height;
    }
}

TEST_F(ImageFileReadTest, APanoramaWiderThan16384PixelsIsDecoded)
{
    ImageFileOutcome outcome;
    const std::uint64_t decoded = PicturesDecoded();
    Read(picturefixtures::DeclaredPng(20000, 2500), cv::IMREAD_UNCHANGED, outcome);
    EXPECT_FALSE(outcome.too_large);
    EXPECT_EQ(decoded + 1, PicturesDecoded());
}

// OpenCV turns a TIFF by its orientation field itself: the size checked is the size it gives,
// across for 5 to 8, and its turned copy is counted.
TEST_F(ImageFileReadTest, ATiffTurnedByItsOrientationIsCheckedAtTheSizeItIsDecoded)
{
    using picturefixtures::TiffEntry;
    const Bytes samples(16 * 12, 7);
    for (std::uint32_t orientation = 1; orientation <= 8; ++orientation) {
        const std::vector<TiffEntry> entries = {
            {256, 4, {16}}, {257, 4, {12}},          {258, 3, {8}}, {259, 3, {1}},  {262, 3, {1}},
            {273, 4, {0}},  {274, 3, {orientation}}, {277, 3, {1}}, {278, 4, {12}}, {279, 4, {192}}};
        std::vector<TiffEntry> placed = entries;
        placed[5].values = {static_cast<std::uint32_t>(picturefixtures::Tiff(entries).size())};
        const Bytes tiff = picturefixtures::Tiff(placed, samples);
        for (const int flags : {cv::IMREAD_UNCHANGED, cv::IMREAD_COLOR}) {
            ImageFileOutcome outcome;
            const cv::Mat image = Read(tiff, flags, outcome);
            ASSERT_FALSE(image.empty()) << orientation;
            EXPECT_EQ(outcome.width, std::uint64_t(image.cols)) << orientation;
            EXPECT_EQ(outcome.height, std::uint64_t(image.rows)) << orientation;
            EXPECT_EQ(orientation >= 5 ? 12u : 16u, outcome.width) << orientation;
            const std::uint64_t picture = image.total() * image.elemSize();
            EXPECT_LE(tiff.size() + picture + (orientation == 1 ? 0 : 16 * 12), outcome.bytes) << orientation;
        }
    }
}

// A TIFF of one uncompressed tile of width by height pixels holding the picture (8-bit or 16-bit
// grey, or RGB) in its top left corner.
Bytes UncompressedTiledTiff(const cv::Mat& picture, std::uint32_t width, std::uint32_t height)
{
    using picturefixtures::TiffEntry;
    const std::uint32_t samples = static_cast<std::uint32_t>(picture.channels());
    const std::uint32_t bits = picture.depth() == CV_16U ? 16 : 8;
    cv::Mat tile(static_cast<int>(height), static_cast<int>(width), picture.type(), cv::Scalar::all(0));
    picture.copyTo(tile(cv::Rect(0, 0, picture.cols, picture.rows)));
    if (samples == 3)
        cv::cvtColor(tile, tile, cv::COLOR_BGR2RGB);
    const Bytes data(tile.data, tile.data + tile.total() * tile.elemSize());
    const auto entries = [&](std::uint32_t offset) {
        return std::vector<TiffEntry>{{256, 4, {static_cast<std::uint32_t>(picture.cols)}},
                                      {257, 4, {static_cast<std::uint32_t>(picture.rows)}},
                                      {258, 3, std::vector<std::uint32_t>(samples, bits)},
                                      {259, 3, {1}},
                                      {262, 3, {samples == 3 ? 2u : 1u}},
                                      {277, 3, {samples}},
                                      {284, 3, {1}},
                                      {322, 4, {width}},
                                      {323, 4, {height}},
                                      {324, 4, {offset}},
                                      {325, 4, {static_cast<std::uint32_t>(data.size())}}};
    };
    const std::uint32_t offset = static_cast<std::uint32_t>(picturefixtures::Tiff(entries(0)).size());
    return picturefixtures::Tiff(entries(offset), data);
}

// OpenCV 4.6 reads uncompressed tiles from memory but for those of 8-bit grey or colour whose
// pixels are not a whole number of 1024 (as the README says): those give no picture, the others
// the very picture stored.
TEST_F(ImageFileReadTest, AnUncompressedTiledTiffIsReadUnlessItsTilesAreOddSized)
{
    const struct {
        int type;
        std::uint32_t width;
        std::uint32_t height;
        bool read;
    } cases[] = {
        {CV_8UC1, 32, 32, true},  {CV_8UC3, 16, 64, true},  {CV_8UC3, 64, 48, true},
        {CV_16UC1, 16, 16, true}, {CV_16UC3, 48, 48, true}, {CV_8UC1, 16, 16, false},
        {CV_8UC3, 48, 48, false}, {CV_8UC1, 16, 96, false},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(c.width) + " x " + std::to_string(c.height) + ", type " + std::to_string(c.type);
        cv::Mat picture(10, 12, c.type);
        cv::randu(picture, cv::Scalar::all(0),
                  cv::Scalar::all(c.type == CV_16UC1 || c.type == CV_16UC3 ? 65535 : 255));
        ImageFileOutcome outcome;
        const cv::Mat image =
            Read(UncompressedTiledTiff(picture, c.width, c.height), cv::IMREAD_UNCHANGED, outcome);
        ASSERT_EQ(c.read, !image.empty()) << what;
        if (c.read) {
            EXPECT_EQ(0.0, cv::norm(picture, image, cv::NORM_INF)) << what;
        }
    }
}

// The bytes this process has read from files, as the kernel counts them.
std::uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

// The picture check reads the start of a file, not all of it.
TEST(ImageFileTest, IsPictureFileReadsOnlyTheStartOfTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("large.png");
    picturefixtures::WriteFile(path, picturefixtures::DeclaredPng(8, 8));
    ASSERT_EQ(0, ::truncate(path.c_str(), 64 << 20));
    const std::uint64_t before = BytesReadSoFar();
    EXPECT_TRUE(IsPictureFile(path));
    EXPECT_LT(BytesReadSoFar() - before, 64u << 10);
}

}  // namespace
