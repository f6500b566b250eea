// "Main Display": frames passed through its pads on the test thread, or on one thread of its
// own where the display window's pacing is the point; the test plays the window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include <QImage>
#include <boost/any.hpp>
#include <boost/make_shared.hpp>

#include "core/ControlAndStatus.h"
#include "core/MainDisplayControls.h"
#include "elements/MainDisplayElement.h"
#include "support/CountingAllocator.h"
#include "support/FrameMaker.h"
#include "support/PadHarness.h"
#include "support/TestSupport.h"

using testsupport::WaitFor;

namespace {

// Wraps a solid-colour 8-bit, three-channel image of the given size into a passable frame, so each
// test sets size and colour in one call.
PassableItem<VideoFrame> MakeFrame(cv::Size size, cv::Scalar colour)
{
    return testsupport::MakeFrame(cv::Mat(size, CV_8UC3, colour));
}

// Returns a copy of the element's shared controls record, which the "_controls" setting holds
// through a pointer to a shared_ptr; the copy keeps the record alive after the element is gone.
boost::shared_ptr<MainDisplayControls> ControlsOf(MainDisplayElement& element)
{
    return *boost::any_cast<boost::shared_ptr<MainDisplayControls>*>(
        element.settings.FindItem("_controls").value);
}

class MainDisplayElementTest : public ::testing::Test {
protected:
    // Each test builds its element on a fresh hub.
    boost::shared_ptr<ControlAndStatus> hub = boost::make_shared<ControlAndStatus>();
};

TEST_F(MainDisplayElementTest, ControlsSettingCarriesTheRecordWhileTheElementLives)
{
    boost::shared_ptr<MainDisplayControls> record;
    {
        MainDisplayElement element{hub};
        // The controls record is expected to be the last setting, with an empty descriptor.
        const ParameterItem item = element.settings.GetItems().back();
        EXPECT_EQ("_controls", item.name);
        EXPECT_EQ("", item.descriptor);
        record = ControlsOf(element);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->element_alive.Get());
    }
    // The window still holds the record and sees that it should close.
    EXPECT_FALSE(record->element_alive.Get());
}

TEST_F(MainDisplayElementTest, FrameIsQueuedRescaledToTheDisplaySizeAndPassesUnchanged)
{
    MainDisplayElement element{hub};
    testsupport::PadHarness<> pads(element);
    boost::shared_ptr<MainDisplayControls> record = ControlsOf(element);
    // One display is wider than tall and one is taller than wide, and neither is 16:9, so the
    // queued image must follow the display size and not the frame's shape.
    const struct {
        int width;
        int height;
    } displays[] = {{320, 180}, {100, 200}};
    for (const auto& d : displays) {
        record->SetDisplaySize(d.width, d.height);
        PassableItem<VideoFrame> frame = MakeFrame(cv::Size(1280, 720), cv::Scalar(255, 0, 0));
        // Pass must hand back the same frame data, and the checks below show the element neither
        // recolours nor resizes it.
        EXPECT_EQ(frame.data, pads.Pass(frame).data);
        EXPECT_EQ(cv::Vec3b(255, 0, 0), frame.data->image.at<cv::Vec3b>(0, 0));
        EXPECT_EQ(cv::Size(1280, 720), frame.data->image.size());

        ASSERT_TRUE(record->HasImage());
        const PassableItem<QImage> shown = record->PopImage();
        ASSERT_TRUE(shown.IsValid());
        EXPECT_EQ(d.width, shown.data->width());
        EXPECT_EQ(d.height, shown.data->height());
        // The frame holds BGR (255, 0, 0), which is blue, so the centre pixel of the QImage reads
        // qRgb(0, 0, 255).
        EXPECT_EQ(qRgb(0, 0, 255), shown.data->pixel(d.width / 2, d.height / 2));
        // The reported aspect ratio is the frame's, 1280 / 720 ≈ 1.78, for both display sizes.
        EXPECT_DOUBLE_EQ(1280.0 / 720.0, record->GetAspectRatio());
    }
}

// The display keeps one rescaler: frames of one size after the first take no image memory.
TEST_F(MainDisplayElementTest, FramesOfOneSizeReuseTheRescalersBuffers)
{
    const testsupport::CountingAllocator counter;  // made first: the display's buffers go first
    MainDisplayElement element{hub};
    testsupport::PadHarness<> pads(element);
    boost::shared_ptr<MainDisplayControls> record = ControlsOf(element);
    record->SetDisplaySize(320, 180);
    const PassableItem<VideoFrame> frame = MakeFrame(cv::Size(1280, 720), cv::Scalar(255, 0, 0));
    // The baseline is taken after the element and the frame exist, so only bytes allocated while
    // passing frames are counted.
    const std::int64_t before = counter.MadeBytes();
    std::int64_t first = 0;
    for (int i = 0; i < 4; ++i) {
        pads.Pass(frame);
        ASSERT_TRUE(record->HasImage());
        EXPECT_EQ(320, record->PopImage().data->width());
        // The first pass creates the rescaler's buffers; the three later passes of the same size
        // must allocate nothing, so the count stays at first.
        if (i == 0)
            first = counter.MadeBytes();
    }
    EXPECT_GT(first, before);
    EXPECT_EQ(first, counter.MadeBytes());
}

// The element waits while the window has not taken the previous image.
TEST_F(MainDisplayElementTest, TheWindowPacesTheStream)
{
    MainDisplayElement element{hub};
    testsupport::PadHarness<> pads(element);
    boost::shared_ptr<MainDisplayControls> record = ControlsOf(element);
    // Counts the Pass calls that have returned; the stream thread writes it while the test thread
    // reads it.
    std::atomic<int> processed{0};
    std::thread stream([&] {
        for (int i = 0; i < 2; ++i) {
            pads.Pass(MakeFrame(cv::Size(64, 48), cv::Scalar(i, i, i)));
            ++processed;
        }
    });
    // With one frame done and its image still queued, the second Pass has to block, so processed
    // stays at 1.
    ASSERT_TRUE(WaitFor([&] { return processed.load() == 1 && record->HasImage(); }));
    EXPECT_EQ(1, processed.load());
    // Taking the image frees the slot and lets the blocked second Pass return.
    record->PopImage();
    ASSERT_TRUE(WaitFor([&] { return processed.load() == 2; }));
    stream.join();
    EXPECT_TRUE(record->HasImage());
    record->PopImage();
}

}  // namespace
