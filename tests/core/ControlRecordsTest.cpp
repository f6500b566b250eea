/*
 * Checks the two records that carry images between capture and display. SubImageControls starts
 * with a fixed box, an empty size and an image pipe that holds nothing. MainDisplayControls takes
 * OpenCV frames through PushFrame, converts them to QImages at the display size, and hands them
 * out one at a time through PopImage. The tests also cover the aspect ratio kept from the last
 * frame, a single log message for frame types it cannot show, the one-slot wait between a push and
 * a pop, and storing window geometry as settings text.
 */
#include "core/MainDisplayControls.h"
#include "core/SubImageControls.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "ThreadSleepProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

TEST(ControlRecordsTest, NewSubImageBoxIsAHundredSquareAtAHundred)
{
    SubImageControls controls;
    EXPECT_EQ(controls.box.Get(), cv::Rect(100, 100, 100, 100));
    EXPECT_EQ(controls.image_size.Get(), cv::Size(0, 0));
    // The pipe is created with the record, so a fresh one can be popped at once. Popping it
    // returns an invalid item.
    ASSERT_TRUE(controls.image_pipe);
    EXPECT_FALSE(controls.image_pipe->Pop().IsValid());
    // The box is registered as the last settings item, under the name "_box".
    EXPECT_EQ(controls.settings.GetItems().back().name, "_box");
}

TEST(ControlRecordsTest, AspectRatioFollowsTheLastFrame)
{
    MainDisplayControls controls;
    // Before any frame the ratio is 640 over 480. A 1280x720 frame then changes it to width over
    // height of that frame.
    EXPECT_DOUBLE_EQ(controls.GetAspectRatio(), 640.0 / 480.0);
    controls.PushFrame(cv::Mat(720, 1280, CV_8UC3, cv::Scalar(1, 2, 3)));
    EXPECT_DOUBLE_EQ(controls.GetAspectRatio(), 1280.0 / 720.0);
}

TEST(ControlRecordsTest, PushedFrameIsRescaledToTheDisplaySize)
{
    MainDisplayControls controls;
    controls.SetDisplaySize(64, 32);
    EXPECT_FALSE(controls.HasImage());
    controls.PushFrame(cv::Mat(100, 200, CV_8UC3, cv::Scalar(10, 20, 30)));
    ASSERT_TRUE(controls.HasImage());
    const PassableItem<QImage> item = controls.PopImage();
    ASSERT_TRUE(item.IsValid());
    EXPECT_EQ(item.data->size(), QSize(64, 32));
    // The frame is BGR (10, 20, 30) and the pixel reads red 30, blue 10, so the conversion turns
    // OpenCV's order into Qt's RGB. The 200x100 frame is stretched to 64x32.
    EXPECT_EQ(item.data->pixel(10, 10), qRgb(30, 20, 10));
    EXPECT_FALSE(controls.HasImage());
}

// A camera or a file may give 16-bit or four-channel frames: the display shows them.
TEST(ControlRecordsTest, DeepAndAlphaFramesAreShown)
{
    const struct {
        cv::Mat frame;
        QRgb pixel;
    } cases[] = {
        {cv::Mat(10, 10, CV_16UC1, cv::Scalar(100 * 257)), qRgb(100, 100, 100)},
        {cv::Mat(10, 10, CV_16UC3, cv::Scalar(0, 257, 65535)), qRgb(255, 1, 0)},
        {cv::Mat(10, 10, CV_8UC4, cv::Scalar(10, 20, 30, 0)), qRgb(30, 20, 10)},
    };
    // Unsigned 16-bit values are divided down by 257, so 100 * 257 shows as 100 and 65535 as 255.
    // The four-channel frame has alpha 0 yet shows its colour, so alpha is dropped.
    for (const auto& c : cases) {
        MainDisplayControls controls;
        controls.SetDisplaySize(8, 8);
        controls.PushFrame(c.frame);
        const PassableItem<QImage> item = controls.PopImage();
        ASSERT_TRUE(item.IsValid());
        EXPECT_EQ(item.data->pixel(4, 4), c.pixel) << cv::typeToString(c.frame.type());
    }
}

TEST(ControlRecordsTest, UnconvertibleFrameIsPushedAsANullImageAndNamedOnce)
{
    MainDisplayControls controls;
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        // A 32-bit signed frame cannot be converted. Each push still queues an item, but its image
        // is null, so there is always something to pop.
        controls.PushFrame(cv::Mat(10, 10, CV_32SC1, cv::Scalar(5)));
        const PassableItem<QImage> item = controls.PopImage();
        ASSERT_TRUE(item.IsValid());
        EXPECT_TRUE(item.data->isNull());
    }
    const std::vector<std::string> messages = log.Messages();
    // There are three failures but one message: the type is named only the first time.
    EXPECT_EQ(
        std::count(messages.begin(), messages.end(), "Main display cannot show frames of type CV_32SC1"), 1);
}

TEST(ControlRecordsTest, DisplaySizeIsKeptAtLeastOneByOne)
{
    MainDisplayControls controls;
    // Zero and negative sides are raised to 1, so the 10x10 frame comes out as a single pixel.
    controls.SetDisplaySize(0, -5);
    EXPECT_NO_THROW(controls.PushFrame(cv::Mat(10, 10, CV_8UC1, cv::Scalar(7))));
    EXPECT_EQ(controls.PopImage().data->size(), QSize(1, 1));
}

TEST(ControlRecordsTest, SecondPushWaitsForThePop)
{
    MainDisplayControls controls;
    // This frame fills the only slot, and nothing pops it before the thread starts.
    controls.PushFrame(cv::Mat(10, 10, CV_8UC1, cv::Scalar(1)));
    std::atomic<bool> second_pushed{false};
    std::atomic<pid_t> pusher_id{0};
    std::thread pusher([&] {
        pusher_id = CurrentThreadId();
        controls.PushFrame(cv::Mat(10, 10, CV_8UC1, cv::Scalar(2)));
        second_pushed = true;
    });
    // The pusher goes to sleep in the queue, and stays there until the pop below.
    ASSERT_TRUE(testsupport::WaitFor([&] { return pusher_id.load() != 0 && IsAsleep(pusher_id.load()); }));
    // While the pusher sleeps, its frame has not gone in, so at most one image waits.
    EXPECT_FALSE(second_pushed.load());
    EXPECT_TRUE(controls.HasImage());
    // Frames come out in push order: the value 1 first, then the value 2 once the pusher wakes.
    EXPECT_EQ(qRed(controls.PopImage().data->pixel(0, 0)), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return second_pushed.load(); }));
    pusher.join();
    EXPECT_EQ(qRed(controls.PopImage().data->pixel(0, 0)), 2);
}

TEST(ControlRecordsTest, AspectRatioOfAnEmptyFrameIsOne)
{
    MainDisplayControls controls;
    // PushFrame throws on an empty frame. The ratio has already been taken from it, and a frame
    // with no size gives 1.0. Nothing is queued.
    EXPECT_THROW(controls.PushFrame(cv::Mat()), cv::Exception);
    EXPECT_DOUBLE_EQ(controls.GetAspectRatio(), 1.0);
    EXPECT_FALSE(controls.HasImage());
}

// Saved geometry holds NUL bytes; its text must carry them through a settings value.
TEST(ControlRecordsTest, WindowGeometrySurvivesItsTextForm)
{
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03\x00\x00\x00\x00\xff", 11);
    MainDisplayControls first;
    first.SetWindowGeometry(geometry);
    // The bytes are stored under "_windows_geometry" as text that contains no NUL at all.
    const std::string text = first.settings.GetValueAsString("_windows_geometry");
    EXPECT_EQ(text.find('\0'), std::string::npos);

    MainDisplayControls second;
    // A second record reading that text must get back all 11 bytes, the NULs included.
    second.settings.SetValue("_windows_geometry", text, "");
    EXPECT_EQ(second.GetWindowGeometry(), geometry);
}

TEST(ControlRecordsTest, UnreadableGeometryTextGivesNoGeometry)
{
    MainDisplayControls controls;
    EXPECT_TRUE(controls.GetWindowGeometry().isEmpty());
    // Text that cannot be decoded gives an empty array, the same as when nothing was saved.
    controls.settings.SetValue("_windows_geometry", "not base64 !", "");
    EXPECT_TRUE(controls.GetWindowGeometry().isEmpty());
}
