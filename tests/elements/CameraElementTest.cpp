/*
 * Checks a camera element built over a fake video capture. It covers failed construction, which
 * capture properties become settings, when those properties are pushed back to the capture, and
 * frame numbering and timing. It also covers the frame count and per-second frame rate published
 * through the shared control hub. The fixture gives the fake seven property answers and fifty
 * frames whose first byte equals the frame index, so each frame's origin can be read back from its
 * pixels. Each test builds a fresh element and drives it only by calling GetData, changing
 * settings and firing the hub's tick signal.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <boost/chrono.hpp>
#include <boost/make_shared.hpp>
#include <opencv2/videoio.hpp>

#include "FakeVideoCapture.h"
#include "core/CameraControls.h"
#include "core/ControlAndStatus.h"
#include "core/CustomException.h"
#include "elements/CameraElement.h"
#include "support/TestSupport.h"

namespace {

class CameraElementTest : public ::testing::Test {
protected:
    CameraElementTest()
        : hub(boost::make_shared<ControlAndStatus>()), capture(boost::make_shared<FakeVideoCapture>())
    {
        // These answers decide which settings exist: the settings-order test expects hue and
        // saturation to be dropped and contrast kept, so changing a value here changes that
        // expected list.
        capture->properties = {{cv::CAP_PROP_BRIGHTNESS, 0.5},   {cv::CAP_PROP_CONTRAST, -0.85},
                               {cv::CAP_PROP_HUE, -1.0},         {cv::CAP_PROP_GAIN, 0.0},
                               {cv::CAP_PROP_SATURATION, -0.95}, {cv::CAP_PROP_EXPOSURE, 3.0},
                               {cv::CAP_PROP_FPS, 30.0}};
        // Frame i carries value i in channel 0 of every pixel, which lets a test match each
        // GetData result to the fake's i-th frame; fifty frames is more than any test here reads.
        for (int i = 0; i < 50; ++i)
            capture->frames.push_back(cv::Mat(3, 4, CV_8UC3, cv::Scalar(i, 0, 0)));
    }

    // Passes the hub and the fake straight into the element, so the tests can inspect the fake's
    // counters and recorded calls afterwards.
    boost::shared_ptr<CameraElement> MakeCamera() { return boost::make_shared<CameraElement>(hub, capture); }

    // A vector rather than a set, so both the order of GetNameValuePairs and the repeated
    // "_setting_name" entry survive for comparison.
    std::vector<std::string> SettingNames(CameraElement& camera)
    {
        std::vector<std::string> names;
        for (const auto& pair : camera.settings.GetNameValuePairs())
            names.push_back(pair.first);
        return names;
    }

    testsupport::ScopedHome home;
    boost::shared_ptr<ControlAndStatus> hub;
    boost::shared_ptr<FakeVideoCapture> capture;
};

// A fake that refuses to open must make construction throw CustomException with this exact
// message, and the fake must still be released exactly once and report device 0 as the one
// requested.
TEST_F(CameraElementTest, NoCameraFailsConstructionAndReleasesTheCapture)
{
    capture->opens = false;
    try {
        MakeCamera();
        // Reached only if construction did not throw.
        FAIL() << "a camera was made without a camera";
    } catch (const CustomException& error) {
        EXPECT_STREQ("Camera cannot be loaded", error.what());
    }
    EXPECT_EQ(0, capture->opened_device);
    EXPECT_EQ(1, capture->releases);
}

// Uses the constructor without an injected capture; the test is skipped when /dev/video0 exists,
// because construction may then succeed.
TEST_F(CameraElementTest, RealCameraAbsentOnThisMachineFailsWithItsMessage)
{
    struct stat info;
    if (stat("/dev/video0", &info) == 0)
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_THROW(
        {
            try {
                CameraElement camera(hub);
            } catch (const CustomException& error) {
                EXPECT_STREQ("Camera cannot be loaded", error.what());
                // Rethrowing lets EXPECT_THROW check the exception type while the inner catch
                // checks the message.
                throw;
            }
        },
        CustomException);
}

TEST_F(CameraElementTest, AnsweredPropertiesBecomeSettingsInTableOrder)
{
    auto camera = MakeCamera();
    // Hue (-1), Saturation (-0.95) and Mode (not answered) count as absent; -0.85 does not.
    const std::vector<std::string> expected = {
        "_setting_name", "_setting_name", "_position_x", "_position_y", "_preview",
        "Brightness",    "Contrast",      "Gain",        "Exposure",    "FPS"};
    // The underscore-prefixed names come first, followed by the answered properties in the
    // element's own order rather than the order of the fixture's list.
    EXPECT_EQ(expected, SettingNames(*camera));
    EXPECT_DOUBLE_EQ(0.5, std::stod(camera->settings.GetValueAsString("Brightness")));
    EXPECT_DOUBLE_EQ(-0.85, std::stod(camera->settings.GetValueAsString("Contrast")));
    EXPECT_EQ("other=no-limits", camera->settings.FindItem("Gain").descriptor);
    // The camera is expected to expose exactly one output, a "2D Info" pad named "Video Out".
    ASSERT_EQ(1u, camera->GetOutputs().size());
    EXPECT_EQ("Video Out", camera->GetOutputs()[0]->pad_name.Get());
    EXPECT_EQ("2D Info", camera->GetOutputs()[0]->GetTypeName());
}

// The first GetData must push each kept property once, in table order. A second GetData with no
// change must push nothing. After a change with the flag raised, the whole five-entry list is
// pushed again.
TEST_F(CameraElementTest, PropertiesReachTheCameraOnceBeforeTheFirstFrameAndAfterEachChange)
{
    auto camera = MakeCamera();
    const std::vector<std::pair<int, double>> initial = {{cv::CAP_PROP_BRIGHTNESS, 0.5},
                                                         {cv::CAP_PROP_CONTRAST, -0.85},
                                                         {cv::CAP_PROP_GAIN, 0.0},
                                                         {cv::CAP_PROP_EXPOSURE, 3.0},
                                                         {cv::CAP_PROP_FPS, 30.0}};
    camera->GetData();
    EXPECT_EQ(initial, capture->set_calls);

    capture->set_calls.clear();
    camera->GetData();
    EXPECT_TRUE(capture->set_calls.empty());

    camera->settings.SetValue("Gain", "2.5", "");
    camera->settings_changed_flag.Set(true);
    camera->GetData();
    std::vector<std::pair<int, double>> changed = initial;
    // Entry 2 is the gain, so only its value moves from 0.0 to 2.5; the others are resent
    // unchanged.
    changed[2].second = 2.5;
    EXPECT_EQ(changed, capture->set_calls);
}

TEST_F(CameraElementTest, AChangeMadeWhilePropertiesAreAppliedReachesTheCameraNextFrame)
{
    auto camera = MakeCamera();
    camera->GetData();
    camera->settings.SetValue("Gain", "2.5", "");
    camera->settings_changed_flag.Set(true);
    // The editor changes the exposure while the camera takes the gain.
    capture->on_set = [&] {
        // Clearing the hook first makes it fire only once, even though applying the properties
        // calls set several times.
        capture->on_set = nullptr;
        camera->settings.SetValue("Exposure", "7", "");
        camera->settings_changed_flag.Set(true);
    };
    camera->GetData();
    // Only the set calls made by the following frame are inspected.
    capture->set_calls.clear();
    camera->GetData();
    const std::pair<int, double> exposure(cv::CAP_PROP_EXPOSURE, 7.0);
    EXPECT_NE(capture->set_calls.end(),
              std::find(capture->set_calls.begin(), capture->set_calls.end(), exposure))
        << "the exposure change was lost";
}

TEST_F(CameraElementTest, FramesAreNumberedFormattedAndCounted)
{
    auto camera = MakeCamera();
    // The hub hands back the same shared control under the empty name that the element updates.
    auto controls = hub->GetSharedControl<CameraControls>("");
    for (int i = 0; i < 3; ++i) {
        PassableItem<VideoFrame> item = camera->GetData();
        ASSERT_TRUE(item.IsValid());
        // Frame numbers count from 0, and the pixel check proves the i-th read returned the fake's
        // i-th frame.
        EXPECT_EQ(i, item.data->frame_number);
        EXPECT_EQ(i, item.data->image.at<cv::Vec3b>(0, 0)[0]);
        // The format takes its width from the 4 columns and its height from the 3 rows.
        EXPECT_EQ(4, item.data->format.GetWidth());
        EXPECT_EQ(3, item.data->format.GetHeight());
        EXPECT_EQ(3, item.data->format.GetChannels());
        EXPECT_EQ(VideoFormat::BGR, item.data->format.GetColourSpace());
        EXPECT_EQ(i + 1, controls->frame_count.Get());
    }
}

TEST_F(CameraElementTest, ResetRestartsFrameTimesButNotFrameNumbers)
{
    // The camera reads a clock the test sets, so no load on the machine moves its times.
    boost::chrono::steady_clock::time_point now(boost::chrono::seconds(100));
    // The third argument replaces the steady clock with one the test advances by hand, so frame
    // times are exact.
    auto camera = boost::make_shared<CameraElement>(hub, capture, [&] { return now; });
    capture->frames.resize(1);  // further reads give empty images, without failing
    // Frame time is measured from construction: 2500 ms after it gives a time of 2.5.
    now += boost::chrono::milliseconds(2500);
    const PassableItem<VideoFrame> item = camera->GetData();
    EXPECT_DOUBLE_EQ(2.5, item.data->time);

    now += boost::chrono::seconds(4);
    // Reset happens at 106.5 s, so the next frame, 250 ms later, has time 0.25, while its frame
    // number still follows the previous one.
    camera->Reset();
    now += boost::chrono::milliseconds(250);
    const PassableItem<VideoFrame> after = camera->GetData();
    EXPECT_DOUBLE_EQ(0.25, after.data->time);
    EXPECT_EQ(item.data->frame_number + 1, after.data->frame_number);
    EXPECT_TRUE(after.data->image.empty());
}

// Each tick publishes the number of frames read since the previous tick: 3 reads give 3.0, then 2
// reads give 2.0, and a tick with no reads gives 0.0, so the count restarts at every tick.
TEST_F(CameraElementTest, OneSecondTickPublishesFramesOfTheLastSecond)
{
    auto camera = MakeCamera();
    auto controls = hub->GetSharedControl<CameraControls>("");
    for (int i = 0; i < 3; ++i)
        camera->GetData();
    hub->tick_signal();
    EXPECT_DOUBLE_EQ(3.0, controls->frame_rate.Get());
    for (int i = 0; i < 2; ++i)
        camera->GetData();
    hub->tick_signal();
    EXPECT_DOUBLE_EQ(2.0, controls->frame_rate.Get());
    hub->tick_signal();
    EXPECT_DOUBLE_EQ(0.0, controls->frame_rate.Get());
}

}  // namespace
