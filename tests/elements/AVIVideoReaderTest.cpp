/*
 * Checks AVIVideoReader against real files written by videofixtures and against a FakeVideoCapture
 * passed to its constructor. With real files, the tests cover exact frames, seeks in any order,
 * out-of-range positions, Close, one-frame files in several codecs, pictures turned or mirrored by
 * a display matrix, and files that do not decode. With the fake, they count reads and position
 * changes to show when the reader reads on and when it seeks. They also show that frame 0 from the
 * open is kept and copied out, that a failed read gives an empty frame, and that a frame count
 * that makes no sense counts as none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <opencv2/videoio.hpp>

#include "FakeVideoCapture.h"
#include "VideoFixtures.h"
#include "elements/AVIVideoReader.h"
#include "support/TestSupport.h"

namespace {

using videofixtures::WriteLosslessVideo;

// Sizes and types are compared first because cv::norm needs them equal; after that, the largest
// pixel difference must be 0.
bool SameImage(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

class AVIVideoReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Six frames at 12.5 per second, written losslessly so each frame read back can be
        // compared exactly. An assertion here stops every test of the fixture when FFV1 cannot be
        // written.
        frames = WriteLosslessVideo(path, 6, 12.5);
        ASSERT_EQ(6u, frames.size()) << "this OpenCV build cannot write FFV1";
    }

    // Declared before path, whose initialiser calls dir.File, so the directory exists by then.
    testsupport::TempDir dir;
    const std::string path = dir.File("clip.avi");
    std::vector<cv::Mat> frames;
};

TEST_F(AVIVideoReaderTest, PlaysEveryFrameExactlyWithTheFileRate)
{
    AVIVideoReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_TRUE(reader.IsOpen());
    ASSERT_EQ(6, reader.GetNumberOfFrames());
    for (int i = 0; i < 6; ++i) {
        PassableItem<VideoFrame> item = reader.GetFrame(i);
        EXPECT_TRUE(SameImage(frames[i], item.data->image)) << "frame " << i;
        EXPECT_DOUBLE_EQ(12.5, item.data->rate.Get());
    }
}

TEST_F(AVIVideoReaderTest, SeeksToAnyFrameInAnyOrder)
{
    AVIVideoReader reader;
    ASSERT_TRUE(reader.Open(path));
    // The order goes backwards and repeats frames, so frames are reached both by seeking and by
    // reading on.
    for (int i : {1, 4, 2, 3, 0, 5, 5, 0})
        EXPECT_TRUE(SameImage(frames[i], reader.GetFrame(i).data->image)) << "frame " << i;
}

TEST_F(AVIVideoReaderTest, PositionsOutsideTheFileAreRefused)
{
    AVIVideoReader reader;
    ASSERT_TRUE(reader.Open(path));
    // -1, one past the last frame, and 2 to the 40th all throw; frame 2 still reads correctly
    // right after them.
    for (std::int64_t bad : {std::int64_t(-1), std::int64_t(6), std::int64_t(1) << 40})
        EXPECT_THROW(reader.GetFrame(bad), std::out_of_range) << bad;
    EXPECT_TRUE(SameImage(frames[2], reader.GetFrame(2).data->image));
}

TEST_F(AVIVideoReaderTest, CloseReleasesTheFile)
{
    AVIVideoReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
    // After Close there are no frames, so even frame 0 is out of range.
    EXPECT_EQ(0, reader.GetNumberOfFrames());
    EXPECT_THROW(reader.GetFrame(0), std::out_of_range);
}

// The containers and codecs this machine writes; FFV1 at least, which reads back exactly.
TEST(AVIVideoReaderFiles, AVideoOfOneFrameShowsItEveryTime)
{
    testsupport::TempDir dir;
    const struct {
        const char* file;
        const char* codec;
    } cases[] = {{"ffv1.avi", "FFV1"}, {"mjpg.avi", "MJPG"}, {"avc1.mp4", "avc1"}, {"mp4v.mp4", "mp4v"}};
    int written = 0;
    for (const auto& c : cases) {
        // A codec this build cannot write gives no frames, and its case is skipped.
        const std::vector<cv::Mat> frames = videofixtures::WriteVideo(dir.File(c.file), c.codec, 1, 25.0);
        if (frames.empty())
            continue;
        ++written;
        AVIVideoReader reader;
        ASSERT_TRUE(reader.Open(dir.File(c.file))) << c.file;
        ASSERT_EQ(1, reader.GetNumberOfFrames()) << c.file;
        // Each frame is read three times and must come back the same each time. Only FFV1 is
        // lossless, so only its picture is compared exactly; the others are checked only by size.
        for (int i = 0; i < 3; ++i) {
            const cv::Mat image = reader.GetFrame(0).data->image;
            ASSERT_EQ(cv::Size(32, 24), image.size()) << c.file << " read " << i;
            if (std::string(c.codec) == "FFV1") {
                EXPECT_TRUE(SameImage(frames[0], image)) << "read " << i;
            }
        }
    }
    EXPECT_GE(written, 1) << "this OpenCV build writes none of the codecs";
}

// Which corner of the picture holds a mark of the colour (blue, green, red); "" when not
// exactly one does.
std::string CornerOf(const cv::Mat& image, const cv::Scalar& colour)
{
    // Looks at a 16 x 16 square in each corner, which counts when every channel of its mean is
    // within 60 of the colour. The grey background (128, 128, 128) is 128 away from red (0, 0,
    // 255), so it never counts.
    const int side = 16;
    const struct {
        const char* name;
        cv::Point at;
    } corners[] = {{"top left", {0, 0}},
                   {"top right", {image.cols - side, 0}},
                   {"bottom left", {0, image.rows - side}},
                   {"bottom right", {image.cols - side, image.rows - side}}};
    std::string found;
    for (const auto& corner : corners) {
        const cv::Scalar mean = cv::mean(image(cv::Rect(corner.at, cv::Size(side, side))));
        if (cv::norm(mean - colour, cv::NORM_INF) < 60)
            found += found.empty() ? corner.name : " and " + std::string(corner.name);
    }
    return found;
}

// A phone keeps a portrait video as landscape frames and a display matrix that turns them,
// and a front camera's video may be mirrored too; each frame shows as FFmpeg's command-line
// tool shows it. The rotation is counter-clockwise and the tool turns the picture back by it;
// the mirror comes after the turn. A red mark at the stored picture's top left and a green one
// at its top right tell all eight ways apart.
TEST(AVIVideoReaderFiles, AVideoTurnedOrMirroredByItsContainerShowsAsFFmpegsToolShowsIt)
{
    testsupport::TempDir dir;
    const cv::Scalar red(0, 0, 255), green(0, 255, 0);
    // A 64 x 48 grey picture with red in its top left 16 x 16 square and green in the same size
    // square from column 48 at its top right.
    cv::Mat marked(48, 64, CV_8UC3, cv::Scalar(128, 128, 128));
    marked(cv::Rect(0, 0, 16, 16)).setTo(red);
    marked(cv::Rect(48, 0, 16, 16)).setTo(green);
    ASSERT_TRUE(videofixtures::WriteFrames(dir.File("stored.mp4"), "mp4v", {marked, marked, marked}, 25.0));
    const cv::Size landscape(64, 48), portrait(48, 64);
    // With -90, red moves from top left to top right and green to bottom right, as in a quarter
    // turn clockwise, and the size becomes 48 x 64. Mirroring then swaps left and right, giving
    // top left and bottom left.
    const struct {
        int rotation;
        bool mirrored;
        cv::Size size;
        const char* red;
        const char* green;
    } cases[] = {{0, false, landscape, "top left", "top right"},
                 {-90, false, portrait, "top right", "bottom right"},
                 {180, false, landscape, "bottom right", "bottom left"},
                 {90, false, portrait, "bottom left", "top left"},
                 {0, true, landscape, "top right", "top left"},
                 {-90, true, portrait, "top left", "bottom left"},
                 {180, true, landscape, "bottom left", "bottom right"},
                 {90, true, portrait, "bottom right", "top right"}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.rotation) + (c.mirrored ? " mirrored" : "");
        SCOPED_TRACE("rotation " + name);
        const std::string path = dir.File("shown " + name + ".mp4");
        // Each case copies the stored video into a new file that only adds a display matrix, so
        // the stored pixels are the same in all eight.
        ASSERT_TRUE(
            videofixtures::RemuxWithDisplayMatrix(dir.File("stored.mp4"), path, c.rotation, c.mirrored));
        AVIVideoReader reader;
        ASSERT_TRUE(reader.Open(path));
        ASSERT_EQ(3, reader.GetNumberOfFrames());
        // Frame 1 is read after 2, so going back is checked as well.
        for (int frame : {0, 2, 1}) {
            const cv::Mat image = reader.GetFrame(frame).data->image;
            EXPECT_EQ(c.size, image.size()) << "frame " << frame;
            EXPECT_EQ(c.red, CornerOf(image, red)) << "frame " << frame;
            EXPECT_EQ(c.green, CornerOf(image, green)) << "frame " << frame;
        }
    }
}

TEST(AVIVideoReaderFiles, WhatDoesNotDecodeDoesNotOpen)
{
    testsupport::TempDir dir;
    // A file of plain text with a video's name, checked beside a path with no file at all.
    std::ofstream(dir.File("junk.avi")) << "no video in here";
    for (const std::string& path : {dir.File("junk.avi"), dir.File("missing.avi")}) {
        AVIVideoReader reader;
        EXPECT_FALSE(reader.Open(path)) << path;
        EXPECT_EQ(0, reader.GetNumberOfFrames()) << path;
    }
}

// The count comes from CAP_PROP_FRAME_COUNT, not from the frames the fake holds: 5 is taken
// although there are 6. Zero, negatives, NaN, infinities, 9.2e18 and 1e300 all count as no frames,
// and frame 0 is then out of range.
TEST(AVIVideoReaderCounts, ImplausibleFrameCountsCountAsNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double reported;
        std::int64_t expected;
    };
    for (const Case& c : std::vector<Case>{{5.0, 5},
                                           {0.0, 0},
                                           {-1.0, 0},
                                           {-9e18, 0},
                                           {nan, 0},
                                           {inf, 0},
                                           {-inf, 0},
                                           {9.2e18, 0},
                                           {1e300, 0}}) {
        auto capture = boost::make_shared<FakeVideoCapture>();
        capture->frames.assign(6, cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 2, 3)));
        capture->properties[cv::CAP_PROP_FRAME_COUNT] = c.reported;
        AVIVideoReader reader(capture);
        ASSERT_TRUE(reader.Open("fake.avi"));
        EXPECT_EQ(c.expected, reader.GetNumberOfFrames()) << c.reported;
        if (c.expected == 0) {
            EXPECT_THROW(reader.GetFrame(0), std::out_of_range) << c.reported;
        }
    }
}

// Frames whose pixels are their numbers, 25 a second.
boost::shared_ptr<FakeVideoCapture> NumberedCapture(int count = 5)
{
    // Frame i is 2 x 2 of grey value i, with the count and a rate of 25 given as properties.
    auto capture = boost::make_shared<FakeVideoCapture>();
    for (int i = 0; i < count; ++i)
        capture->frames.push_back(cv::Mat(2, 2, CV_8UC1, cv::Scalar(i)));
    capture->properties[cv::CAP_PROP_FRAME_COUNT] = count;
    capture->properties[cv::CAP_PROP_FPS] = 25;
    return capture;
}

int Pixel(const PassableItem<VideoFrame>& item)
{
    // -1 marks an empty image; otherwise this is the first pixel, which is the frame's number.
    return item.data->image.empty() ? -1 : item.data->image.at<uchar>(0, 0);
}

TEST(AVIVideoReaderCounts, ReadsOnWithoutSeekingAndSeeksOtherwise)
{
    auto capture = NumberedCapture();
    AVIVideoReader reader(capture);
    ASSERT_TRUE(reader.Open("fake.avi"));  // decodes frame 0
    // Reads: one at the open, then one each for 1, 2, 4, 1 and 2, making six. After 1 is read the
    // capture stands at 2, so the last request reads on without a seek.
    for (int i : {0, 1, 2, 0, 4, 1, 2})
        EXPECT_EQ(i, Pixel(reader.GetFrame(i)));
    // Frame 0 came from the open both times; the capture stood at 3 when 4 was asked for.
    const std::vector<std::pair<int, double>> seeks = {{cv::CAP_PROP_POS_FRAMES, 4.0},
                                                       {cv::CAP_PROP_POS_FRAMES, 1.0}};
    EXPECT_EQ(seeks, capture->set_calls);
    EXPECT_EQ(6, capture->reads);
}

// Files of one frame cannot seek back to it: the frame decoded at the open is the one shown.
TEST(AVIVideoReaderCounts, AFileOfOneFramePlaysItWithoutSeeking)
{
    auto capture = NumberedCapture(1);
    // The fake's reads fail after any seek, so seeking back to frame 0 would show up as an empty
    // frame.
    capture->seek_breaks_reads = true;
    AVIVideoReader reader(capture);
    ASSERT_TRUE(reader.Open("fake.mp4"));
    for (int i = 0; i < 3; ++i) {
        PassableItem<VideoFrame> item = reader.GetFrame(0);
        EXPECT_EQ(0, Pixel(item)) << i;
        EXPECT_DOUBLE_EQ(25.0, item.data->rate.Get());
    }
    EXPECT_TRUE(capture->set_calls.empty());
    // The single read is the open's, and no call ever sets a position.
    EXPECT_EQ(1, capture->reads);
}

// Frames are changed in place downstream; the kept frame 0 must not be.
TEST(AVIVideoReaderCounts, EachFrameZeroIsACopyOfItsOwn)
{
    AVIVideoReader reader(NumberedCapture());
    ASSERT_TRUE(reader.Open("fake.avi"));
    // The returned frame is changed in place, yet the next frame 0 must still hold 0.
    reader.GetFrame(0).data->image.setTo(99);
    EXPECT_EQ(0, Pixel(reader.GetFrame(0)));
}

// A failed seek or read gives an empty frame, never another frame than the one asked for.
TEST(AVIVideoReaderCounts, FramesThatCannotBeReachedComeEmpty)
{
    auto breaks = NumberedCapture();
    // Frames 0, 1 and 2 are read in order and the second 0 is kept. Frames 4 and 1 need seeks,
    // after which reads fail, so both come back empty; the last 0 still comes from the kept copy.
    breaks->seek_breaks_reads = true;
    AVIVideoReader after_seek(breaks);
    ASSERT_TRUE(after_seek.Open("fake.avi"));
    std::vector<int> pixels;
    for (int i : {0, 1, 2, 0, 4, 1, 0})
        pixels.push_back(Pixel(after_seek.GetFrame(i)));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, -1, -1, 0}), pixels);

    auto refuses = NumberedCapture();
    // Here the seek itself fails: frame 3 comes back empty and nothing more is read, so the read
    // count stays at the open's one.
    refuses->seek_fails = true;
    AVIVideoReader no_seek(refuses);
    ASSERT_TRUE(no_seek.Open("fake.avi"));
    EXPECT_EQ(-1, Pixel(no_seek.GetFrame(3)));
    EXPECT_EQ(1, refuses->reads) << "read on where the seek did not go";
    EXPECT_EQ(0, Pixel(no_seek.GetFrame(0)));
}

TEST(AVIVideoReaderCounts, OpenNeedsAReadableFirstFrame)
{
    auto capture = boost::make_shared<FakeVideoCapture>();
    AVIVideoReader reader(capture);
    // The empty fake opens but gives no frame, so the open fails after one read attempt.
    EXPECT_FALSE(reader.Open("fake.avi"));  // opens, but no first frame
    EXPECT_EQ(1, capture->reads);
    EXPECT_FALSE(reader.IsOpen()) << "the capture stays open";
    EXPECT_EQ(0, reader.GetNumberOfFrames());
    // A capture that does not open is never read, even when it has a frame to give.
    capture->opens = false;
    capture->frames.push_back(cv::Mat(2, 2, CV_8UC1));
    EXPECT_FALSE(reader.Open("fake.avi"));
    EXPECT_EQ(1, capture->reads);
}

}  // namespace
