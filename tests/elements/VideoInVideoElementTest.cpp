// "Video In Video": second frames are handed to "second input" the way its
// connection would, and main frames go through the main input and output pads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>

#include <QImage>
#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "core/ControlAndStatus.h"
#include "core/PreviewControls.h"
#include "core/SubImageControls.h"
#include "elements/VideoInVideoElement.h"
#include "TeeBranch.h"
#include "support/FrameMaker.h"
#include "support/LogCapture.h"
#include "support/PadHarness.h"

namespace {

using testsupport::MakeFrame;

// Builds a 640 x 480 image whose every channel holds value; by default it is 8-bit with three
// channels.
cv::Mat Uniform(int value, int type = CV_8UC3, cv::Size size = cv::Size(640, 480))
{
    return cv::Mat(size, type, cv::Scalar::all(value));
}

// Counts channel values, not pixels: reshape(1) views each channel as its own element, so a 100 x
// 100 box of a CV_8UC3 image that all equals value counts 30000.
int PixelsEqualTo(const cv::Mat& image, int value)
{
    cv::Mat single = image.reshape(1);
    return cv::countNonZero(single == value);
}

// Each test gets a fresh element with its pad harness, plus two handles looked up by name: the
// "second input" pad and the sub-image controls from the settings.
class VideoInVideoElementTest : public ::testing::Test {
protected:
    VideoInVideoElementTest()
    {
        // dynamic_pointer_cast yields null if the pad is not a BoltOnSink<VideoFrame>;
        // PadsSettingsAndDisabledPreview asserts it is not null.
        second_input =
            boost::dynamic_pointer_cast<BoltOnSink<VideoFrame>>(element.GetInputByName("second input"));
        // any_cast throws bad_any_cast if the setting holds another type, so the fixture fails at
        // construction rather than in a test.
        sub_image =
            boost::any_cast<SubImageControls*>(element.settings.FindItem("_sub_image_controls").value);
    }

    // Setting the peer id is what marks the second input as connected; without it the main frame
    // passes through unblended.
    void ConnectSecond() { second_input->peer_element_id.Set("Image Read_1"); }

    // One main frame with one second frame waiting.
    PassableItem<VideoFrame> Blend(const cv::Mat& main, const cv::Mat& second)
    {
        // The second frame is queued first so that it is already waiting when the main frame is
        // processed.
        second_input->PassData(MakeFrame(second));
        return pads.Pass(MakeFrame(main));
    }

    // Goes through the settings' string path; std::to_string writes six decimals, e.g. 0.25
    // becomes "0.250000".
    void SetTransparency(double t) { element.settings.SetValue("_transparency", std::to_string(t), ""); }

    boost::shared_ptr<ControlAndStatus> hub = boost::make_shared<ControlAndStatus>();
    // Members initialise in declaration order, so hub exists before element, and element before
    // pads.
    VideoInVideoElement element{hub};
    testsupport::PadHarness<> pads{element};
    boost::shared_ptr<BoltOnSink<VideoFrame>> second_input;
    SubImageControls* sub_image = nullptr;
};

TEST_F(VideoInVideoElementTest, PadsSettingsAndDisabledPreview)
{
    ASSERT_TRUE(second_input);
    const auto inputs = element.GetInputs();
    ASSERT_EQ(2u, inputs.size());
    EXPECT_EQ("second input", inputs[1]->pad_name.Get());

    const std::vector<ParameterItem> items = element.settings.GetItems();
    ASSERT_GE(items.size(), 2u);
    // The sub-image controls are the second-to-last item and the transparency the last.
    EXPECT_EQ("_sub_image_controls", items[items.size() - 2].name);
    EXPECT_EQ("", items[items.size() - 2].descriptor);
    EXPECT_EQ("_transparency", items.back().name);
    EXPECT_EQ("min=0, max=1", items.back().descriptor);
    EXPECT_EQ("0", element.settings.GetValueAsString("_transparency"));
    EXPECT_EQ(cv::Rect(100, 100, 100, 100), sub_image->box.Get());

    auto* preview = boost::any_cast<PreviewControls*>(element.settings.FindItem("_preview_controls").value);
    EXPECT_FALSE(preview->IsEnabled());
}

// Main 100 everywhere, second 200 everywhere: the box is 100 + t * 100.
TEST_F(VideoInVideoElementTest, BoxIsTheWeightedSumOfBothStreams)
{
    const struct {
        double t;
        int inside;
    } cases[] = {{0.0, 100}, {0.5, 150}, {1.0, 200}, {0.25, 125}};
    ConnectSecond();
    for (const auto& c : cases) {
        SetTransparency(c.t);
        const cv::Mat out = Blend(Uniform(100), Uniform(200)).data->image;
        EXPECT_EQ(100 * 100 * 3, PixelsEqualTo(out(cv::Rect(100, 100, 100, 100)), c.inside)) << c.t;
        const int box_values = 100 * 100 * 3;
        // Outside the box, 640 * 480 * 3 - 30000 = 891600 values stay 100. At t = 0 the box is
        // also 100, so all 921600 values match.
        const int unchanged = 640 * 480 * 3 - box_values + (c.inside == 100 ? box_values : 0);
        EXPECT_EQ(unchanged, PixelsEqualTo(out, 100)) << c.t;
    }
}

// A weight outside 0 to 1 (from a file or a command) blends as the nearest end.
TEST_F(VideoInVideoElementTest, TransparencyOutsideItsRangeActsAsTheNearestEnd)
{
    const struct {
        double t;
        int inside;
    } cases[] = {{5.0, 200}, {-3.0, 100}, {1e300, 200}, {std::nan(""), 100}};
    ConnectSecond();
    for (const auto& c : cases) {
        // Sets the variable directly, bypassing SetValue, so values outside "min=0, max=1" reach
        // the element.
        boost::any_cast<ThreadSafeVariable<double>*>(element.settings.FindItem("_transparency").value)
            ->Set(c.t);
        const cv::Mat out = Blend(Uniform(100), Uniform(200)).data->image;
        EXPECT_EQ(100 * 100 * 3, PixelsEqualTo(out(cv::Rect(100, 100, 100, 100)), c.inside)) << c.t;
    }
}

// The whole second image is shrunk into the box: its left half lands in the
// box's left half.
TEST_F(VideoInVideoElementTest, WholeSecondImageIsShrunkIntoTheBox)
{
    cv::Mat second = Uniform(0);
    // Left half 0, right half 200. Shrunk 640 -> 100 wide, the left half lands in box columns
    // 100..149 and the right half in 150..199.
    second(cv::Rect(320, 0, 320, 480)).setTo(cv::Scalar::all(200));
    ConnectSecond();
    SetTransparency(0.5);
    const cv::Mat out = Blend(Uniform(100), second).data->image;
    // at<>(row, column): column 120 is in the left half, so (100 + 0) / 2 = 50; column 180 gives
    // (100 + 200) / 2 = 150.
    EXPECT_EQ(cv::Vec3b(50, 50, 50), out.at<cv::Vec3b>(150, 120));
    EXPECT_EQ(cv::Vec3b(150, 150, 150), out.at<cv::Vec3b>(150, 180));
    // (99, 99) and (200, 200) lie just outside the box, which covers 100..199.
    EXPECT_EQ(cv::Vec3b(100, 100, 100), out.at<cv::Vec3b>(99, 99));
    EXPECT_EQ(cv::Vec3b(100, 100, 100), out.at<cv::Vec3b>(200, 200));
}

TEST_F(VideoInVideoElementTest, BoxIsClippedToTheImageAndSkippedWhenOutside)
{
    const struct {
        cv::Rect box;
        int blended;
    } cases[] = {
        {cv::Rect(600, 440, 100, 100), 40 * 40},
        {cv::Rect(-50, -20, 100, 100), 50 * 80},
        {cv::Rect(700, 500, 100, 100), 0},
        {cv::Rect(100, 100, 0, 0), 0},
    };
    ConnectSecond();
    SetTransparency(1.0);
    for (const auto& c : cases) {
        sub_image->box.Set(c.box);
        PassableItem<VideoFrame> out;
        ASSERT_NO_THROW(out = Blend(Uniform(100), Uniform(200))) << c.box;
        // At t = 1 every blended pixel becomes 200, and each pixel counts three channel values.
        EXPECT_EQ(3 * c.blended, PixelsEqualTo(out.data->image, 200)) << c.box;
        // The waiting second frame is consumed even when no blending happens.
        EXPECT_EQ(0, second_input->Queued()) << c.box;
    }
}

// The second stream is brought to the main stream's channel count.
TEST_F(VideoInVideoElementTest, SecondStreamOfOtherChannelCountIsBlended)
{
    const struct {
        int main_type;
        int second_type;
    } cases[] = {{CV_8UC3, CV_8UC1}, {CV_8UC1, CV_8UC3}, {CV_8UC3, CV_8UC4}, {CV_8UC1, CV_8UC1}};
    ConnectSecond();
    SetTransparency(0.5);
    for (const auto& c : cases) {
        const cv::Mat out = Blend(Uniform(100, c.main_type), Uniform(200, c.second_type)).data->image;
        ASSERT_EQ(c.main_type, out.type());
        // (100 + 200) / 2 = 150. Multiplying by out.channels() covers a one-channel main frame.
        EXPECT_EQ(100 * 100 * out.channels(), PixelsEqualTo(out, 150)) << c.second_type;
    }
}

TEST_F(VideoInVideoElementTest, UnconnectedSecondInputPassesTheMainFrameThrough)
{
    SetTransparency(1.0);
    PassableItem<VideoFrame> main = MakeFrame(Uniform(100));
    // The same data pointer comes back, so the main frame is passed on as is, not copied.
    EXPECT_EQ(main.data, pads.Pass(main).data);
    EXPECT_EQ(640 * 480 * 3, PixelsEqualTo(main.data->image, 100));
    // The selector pipe still gets an image when no second stream is connected.
    EXPECT_TRUE(sub_image->image_pipe->Pop().IsValid());
}

TEST_F(VideoInVideoElementTest, SelectorPipeGetsAnRgbCopyOfTheResult)
{
    cv::Mat main = Uniform(0);
    main.setTo(cv::Scalar(255, 0, 0));  // blue in BGR
    ConnectSecond();
    SetTransparency(1.0);
    // Main is blue and the second frame red in BGR. At t = 1 the box turns red, so QImage pixel(x,
    // y) reads blue outside the box and red at (150, 150).
    const PassableItem<VideoFrame> out = Blend(main, Uniform(0, CV_8UC3).setTo(cv::Scalar(0, 0, 255)));

    const PassableItem<QImage> shown = sub_image->image_pipe->Pop();
    ASSERT_TRUE(shown.IsValid());
    EXPECT_EQ(640, shown.data->width());
    EXPECT_EQ(480, shown.data->height());
    EXPECT_EQ(qRgb(0, 0, 255), shown.data->pixel(10, 10));
    EXPECT_EQ(qRgb(255, 0, 0), shown.data->pixel(150, 150));
    // A copy: later changes of the frame do not reach the shown image.
    out.data->image.setTo(cv::Scalar(0, 255, 0));
    EXPECT_EQ(qRgb(0, 0, 255), shown.data->pixel(10, 10));
    // Each frame puts exactly one image into the pipe.
    EXPECT_FALSE(sub_image->image_pipe->Pop().IsValid());
}

// 16-bit and four-channel frames show in the selector; a type it cannot show is named once.
TEST_F(VideoInVideoElementTest, SelectorPipeShowsDeepAndAlphaFramesAndNamesOthersOnce)
{
    const struct {
        int type;
        cv::Scalar value;
        QRgb pixel;
    } frames[] = {
        {CV_16UC3, cv::Scalar(0, 257, 65535), qRgb(255, 1, 0)},
        {CV_16UC1, cv::Scalar(50 * 257), qRgb(50, 50, 50)},
        {CV_8UC4, cv::Scalar(1, 2, 3, 0), qRgb(3, 2, 1)},
        {CV_32FC3, cv::Scalar(1.0 / 255.0, 2.0 / 255.0, 1.0), qRgb(255, 2, 1)},
        {CV_32SC3, cv::Scalar(1, 2, 3), 0},
        {CV_32SC3, cv::Scalar(1, 2, 3), 0},
    };
    LogCapture log;
    for (const auto& f : frames) {
        pads.Pass(MakeFrame(cv::Mat(48, 64, f.type, f.value)));
        const PassableItem<QImage> shown = sub_image->image_pipe->Pop();
        ASSERT_TRUE(shown.IsValid());
        // An unsupported type still yields a valid item, but it carries a null QImage.
        if (f.type == CV_32SC3) {
            EXPECT_TRUE(shown.data->isNull());
        } else {
            ASSERT_EQ(QSize(64, 48), shown.data->size()) << f.type;
            EXPECT_EQ(f.pixel, shown.data->pixel(5, 5)) << f.type;
        }
    }
    const std::vector<std::string> messages = log.Messages();
    // Exactly one message, although two CV_32SC3 frames were passed.
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(),
                            "Sub-image selector cannot show frames of type CV_32SC3"));
}

TEST_F(VideoInVideoElementTest, NewImageSizeRequestsOneLayoutUpdate)
{
    const struct {
        cv::Size size;
        bool update;
    } frames[] = {{cv::Size(640, 480), true},
                  {cv::Size(640, 480), false},
                  {cv::Size(320, 240), true},
                  {cv::Size(320, 240), false}};
    for (const auto& f : frames) {
        // The flag is cleared before each frame, so only the request made by that frame is seen.
        element.layout_update_requested.Set(false);
        pads.Pass(MakeFrame(Uniform(10, CV_8UC3, f.size)));
        EXPECT_EQ(f.update, element.layout_update_requested.Get()) << f.size;
        EXPECT_EQ(f.size, sub_image->image_size.Get());
    }
}

TEST_F(VideoInVideoElementTest, EmptySecondImageLeavesTheMainFrameUnblended)
{
    ConnectSecond();
    SetTransparency(1.0);
    PassableItem<VideoFrame> out;
    // An empty second image leaves the frame as it was and still drains the queue.
    ASSERT_NO_THROW(out = Blend(Uniform(100), cv::Mat()));
    EXPECT_EQ(640 * 480 * 3, PixelsEqualTo(out.data->image, 100));
    EXPECT_EQ(0, second_input->Queued());
}

// Different depths cannot be blended; OpenCV throws and the frame is dropped.
TEST_F(VideoInVideoElementTest, SecondStreamOfOtherDepthThrows)
{
    ConnectSecond();
    // CV_32SC3 against an 8-bit main frame: the depths differ.
    EXPECT_ANY_THROW(Blend(Uniform(100), Uniform(200, CV_32SC3)));
}

// Wiring "second input" first, or deleting the main feed, must not stop the whole pipeline.
TEST(VideoInVideoPipelineTest, ALoneSecondInputLetsTheRestOfThePipelineRun)
{
    teebranch::ExpectALoneExtraInputLetsTheTeeRun<VideoInVideoElement>(
        "Video In Video_0", "input",
        [](teebranch::TeeBranch& pipeline, const boost::shared_ptr<VideoInVideoElement>& overlay) {
            // Only the extra "second input" is wired, to a tee clone; "input" is the main pad
            // handed to the helper.
            pipeline.Connect(pipeline.tee, "cloned output 0", overlay, "second input");
        });
}

}  // namespace
