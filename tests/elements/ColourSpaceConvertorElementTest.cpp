// "Colour Space Conversion" on small synthetic frames, passed through its pads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <boost/make_shared.hpp>
#include <opencv2/imgproc.hpp>

#include "core/ControlAndStatus.h"
#include "elements/ColourSpaceConvertorElement.h"
#include "support/FrameMaker.h"
#include "support/PadHarness.h"

namespace {

using Space = VideoFormat::ColourSpace;

using testsupport::MakeFrame;

// Saturated colours away from red, so hue survives lossy round trips unwrapped.
cv::Mat Palette()
{
    // The six colours are spread across several hues and include none near red, whose hue wraps at
    // both ends of the 8-bit range.
    const cv::Vec3b colours[] = {{255, 0, 0},    {0, 255, 0},   {40, 200, 120},
                                 {230, 120, 60}, {0, 255, 255}, {255, 255, 0}};
    // The palette is a single 1 x 6 row, so any differing pixel shows up directly in the NORM_INF
    // comparisons.
    cv::Mat row(1, 6, CV_8UC3);
    for (int i = 0; i < 6; ++i)
        row.at<cv::Vec3b>(0, i) = colours[i];
    return row;
}

class ColourSpaceConvertorElementTest : public ::testing::Test {
protected:
    // One converter set to the target, fed with the frame.
    PassableItem<VideoFrame> Convert(PassableItem<VideoFrame> item, int to)
    {
        // The target goes in as the number of the colour space, which is also its index in the
        // setting's item list, so the same element is reused with whatever target each call asks
        // for.
        element.settings.SetValue("_output_colourspace", std::to_string(to), "");
        return pads.Pass(item);
    }

    // The hub, the element and the harness are members in this order, so each is built before the
    // next one that uses it.
    boost::shared_ptr<ControlAndStatus> hub = boost::make_shared<ControlAndStatus>();
    ColourSpaceConvertorElement element{hub};
    testsupport::PadHarness<> pads{element};
};

TEST_F(ColourSpaceConvertorElementTest, TargetSettingFollowsTheBaseWithBgrDefault)
{
    const std::vector<ParameterItem> items = element.settings.GetItems();
    ASSERT_GE(items.size(), 2u);
    // The converter's own setting is appended after the base settings, directly after
    // "_preview_controls".
    EXPECT_EQ("_preview_controls", items[items.size() - 2].name);
    EXPECT_EQ("_output_colourspace", items.back().name);
    EXPECT_EQ("items=[BGR][RGB][HSV][GREY][YCrCb]", items.back().descriptor);
    EXPECT_EQ((std::vector<std::string>{"BGR", "RGB", "HSV", "GREY", "YCrCb"}), items.back().GetItems());
    // Index 0 is BGR, so a fresh element leaves BGR frames as they are.
    EXPECT_EQ("0", element.settings.GetValueAsString("_output_colourspace"));
}

TEST_F(ColourSpaceConvertorElementTest, BgrFrameWithTheDefaultPassesUntouched)
{
    PassableItem<VideoFrame> item = MakeFrame(Palette(), VideoFormat::BGR);
    const uchar* pixels = item.data->image.data;
    const PassableItem<VideoFrame> out = pads.Pass(item);
    // Same frame object and same pixel buffer: with the default target, a BGR input is neither
    // copied nor converted.
    EXPECT_EQ(item.data, out.data);
    EXPECT_EQ(pixels, out.data->image.data);
    EXPECT_EQ(0, cv::norm(out.data->image, Palette(), cv::NORM_INF));
    EXPECT_EQ(VideoFormat::BGR, out.data->format.GetColourSpace());
}

// Pure blue into each space: the right code and the new label.
TEST_F(ColourSpaceConvertorElementTest, BlueIntoEachSpaceIsConvertedAndLabelled)
{
    // Expected pixels for pure blue, BGR (255, 0, 0). HSV: 240 degrees halved into 8 bits gives
    // hue 120. GREY: 0.114 x 255 is about 29. YCrCb: Y 29, Cr (0 - 29) x 0.713 + 128 is about 107,
    // and Cb (255 - 29) x 0.564 + 128 exceeds 255 and clamps to 255.
    const struct {
        Space to;
        int channels;
        cv::Scalar pixel;
    } cases[] = {
        {VideoFormat::RGB, 3, {0, 0, 255}},
        {VideoFormat::HSV, 3, {120, 255, 255}},
        {VideoFormat::GREY, 1, {29}},
        {VideoFormat::YCrCb, 3, {29, 107, 255}},
    };
    for (const auto& c : cases) {
        cv::Mat blue(1, 1, CV_8UC3, cv::Scalar(255, 0, 0));
        const PassableItem<VideoFrame> out = Convert(MakeFrame(blue, VideoFormat::BGR), c.to);
        const VideoFrame& frame = *out.data;
        ASSERT_EQ(c.channels, frame.image.channels()) << c.to;
        EXPECT_EQ(c.to, frame.format.GetColourSpace());
        EXPECT_EQ(c.channels, frame.format.GetChannels());
        cv::Mat expected(1, 1, frame.image.type(), c.pixel);
        // A tolerance of 1 absorbs rounding differences in the fixed-point conversions.
        EXPECT_LE(cv::norm(frame.image, expected, cv::NORM_INF), 1.0) << c.to;
    }
}

// Every three-channel pair: converting BGR -> from -> to matches BGR -> to, and the
// frame ends labelled "to" (two-step pairs such as HSV to YCrCb go through BGR or RGB).
TEST_F(ColourSpaceConvertorElementTest, EveryColourPairRoundTripsWithItsLabel)
{
    // GREY is only a target here, because a one-channel source is covered separately.
    const Space colour_spaces[] = {VideoFormat::BGR, VideoFormat::RGB, VideoFormat::HSV, VideoFormat::YCrCb};
    const Space targets[] = {VideoFormat::BGR, VideoFormat::RGB, VideoFormat::HSV, VideoFormat::GREY,
                             VideoFormat::YCrCb};
    for (const Space from : colour_spaces) {
        for (const Space to : targets) {
            // Reference result: the palette converted once, straight from BGR into the target.
            const PassableItem<VideoFrame> expected = Convert(MakeFrame(Palette(), VideoFormat::BGR), to);
            PassableItem<VideoFrame> item = Convert(MakeFrame(Palette(), VideoFormat::BGR), from);
            ASSERT_EQ(from, item.data->format.GetColourSpace());
            // Feeds the already converted frame back in, so the element must use the frame's
            // label, not assume BGR, to pick its conversion.
            item = Convert(item, to);
            EXPECT_EQ(to, item.data->format.GetColourSpace()) << from << "->" << to;
            ASSERT_EQ(expected.data->image.type(), item.data->image.type()) << from << "->" << to;
            // Two lossy 8-bit steps can each move a channel by a few levels, hence a tolerance of
            // 6 rather than 1.
            EXPECT_LE(cv::norm(item.data->image, expected.data->image, cv::NORM_INF), 6.0)
                << from << "->" << to;
        }
    }
}

// A one-channel frame is GREY whatever its format said, and gains three channels.
TEST_F(ColourSpaceConvertorElementTest, GreyFrameIntoEachColourSpace)
{
    const struct {
        Space to;
        cv::Scalar pixel;
    } cases[] = {
        {VideoFormat::BGR, {90, 90, 90}},
        {VideoFormat::RGB, {90, 90, 90}},
        {VideoFormat::HSV, {0, 0, 90}},
        {VideoFormat::YCrCb, {90, 128, 128}},
    };
    // The input is labelled HSV but has one channel; the expected pixels show it is treated as
    // grey 90. That gives BGR and RGB 90 in every channel, HSV with hue and saturation 0 and value
    // 90, and YCrCb with luma 90 and both chroma channels at their neutral 128.
    for (const auto& c : cases) {
        const PassableItem<VideoFrame> out =
            Convert(MakeFrame(cv::Mat(2, 3, CV_8UC1, cv::Scalar(90)), VideoFormat::HSV), c.to);
        ASSERT_EQ(CV_8UC3, out.data->image.type()) << c.to;
        EXPECT_EQ(c.to, out.data->format.GetColourSpace());
        EXPECT_EQ(3, out.data->format.GetChannels());
        EXPECT_EQ(0, cv::norm(out.data->image, cv::Mat(2, 3, CV_8UC3, c.pixel), cv::NORM_INF)) << c.to;
    }
    // A one-channel frame asked for GREY keeps its single channel and takes the GREY label, even
    // though it came in labelled BGR.
    const PassableItem<VideoFrame> same =
        Convert(MakeFrame(cv::Mat(2, 3, CV_8UC1, cv::Scalar(90)), VideoFormat::BGR), VideoFormat::GREY);
    EXPECT_EQ(CV_8UC1, same.data->image.type());
    EXPECT_EQ(VideoFormat::GREY, same.data->format.GetColourSpace());
}

// GREY then BGR: three-channel grey-valued BGR frames.
TEST_F(ColourSpaceConvertorElementTest, GreyThenBgrGivesGreyValuedColourFrames)
{
    // A second converter left at its default target of BGR.
    ColourSpaceConvertorElement to_bgr(hub);
    PassableItem<VideoFrame> item = Convert(MakeFrame(Palette(), VideoFormat::BGR), VideoFormat::GREY);
    ASSERT_EQ(CV_8UC1, item.data->image.type());
    // The clone keeps the grey values, because the next pass converts the frame object in place.
    const cv::Mat grey = item.data->image.clone();
    // The temporary harness's return value is ignored: the checks below read the same item, which
    // shows the conversion writes into the frame it was given.
    testsupport::PadHarness<>(to_bgr).Pass(item);
    ASSERT_EQ(CV_8UC3, item.data->image.type());
    EXPECT_EQ(VideoFormat::BGR, item.data->format.GetColourSpace());
    std::vector<cv::Mat> planes;
    cv::split(item.data->image, planes);
    for (const cv::Mat& plane : planes)
        EXPECT_EQ(0, cv::norm(plane, grey, cv::NORM_INF));
}

// Unknown targets change nothing.
TEST_F(ColourSpaceConvertorElementTest, UnlistedCasesChangeNeitherImageNorLabel)
{
    const struct {
        int type;
        Space label;
        int to;
    } cases[] = {
        {CV_8UC3, VideoFormat::BGR, VideoFormat::UNSET},
        {CV_8UC3, VideoFormat::BGR, 9},
        {CV_8UC1, VideoFormat::GREY, VideoFormat::UNSET},
    };
    for (const auto& c : cases) {
        cv::Mat image(2, 2, c.type);
        cv::randu(image, 0, 256);
        PassableItem<VideoFrame> item = MakeFrame(image, c.label);
        // The result is discarded; the checks read the input item, which would show any in-place
        // change.
        Convert(item, c.to);
        EXPECT_EQ(0, cv::norm(item.data->image, image, cv::NORM_INF)) << c.type << "->" << c.to;
        EXPECT_EQ(c.label, item.data->format.GetColourSpace()) << c.type << "->" << c.to;
    }
}

TEST_F(ColourSpaceConvertorElementTest, UnsupportedDepthThrowsAndKeepsTheLabel)
{
    PassableItem<VideoFrame> item =
        MakeFrame(cv::Mat(2, 2, CV_32SC3, cv::Scalar::all(1000)), VideoFormat::BGR);
    // A 32-bit signed frame cannot be converted to HSV, so the call throws and the label must
    // still read BGR afterwards; the following conversion shows the element still works.
    EXPECT_ANY_THROW(Convert(item, VideoFormat::HSV));
    EXPECT_EQ(VideoFormat::BGR, item.data->format.GetColourSpace());
    EXPECT_EQ(3, Convert(MakeFrame(Palette(), VideoFormat::BGR), VideoFormat::HSV).data->image.channels());
}

// The target changes under the processing thread; every frame is labelled with the
// space it was actually converted into.
TEST_F(ColourSpaceConvertorElementTest, LabelMatchesTheConversionWhileTheTargetChanges)
{
    // Takes the variable behind the setting directly, so another thread can flip the target
    // without going through the settings calls.
    auto* target =
        boost::any_cast<ThreadSafeVariable<int>*>(element.settings.FindItem("_output_colourspace").value);
    std::atomic<bool> done{false};
    std::thread toggler([&] {
        // Flips between GREY and HSV as fast as it can until the main loop finishes, so changes
        // land at arbitrary points during Process.
        for (int i = 0; !done.load(); ++i)
            target->Set(i % 2 == 0 ? VideoFormat::GREY : VideoFormat::HSV);
    });
    cv::Mat hsv;
    cv::cvtColor(Palette(), hsv, cv::COLOR_BGR2HSV);
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        // Straight to Process: the race needs many frames, not the pads.
        const PassableItem<VideoFrame> out = element.Process(MakeFrame(Palette(), VideoFormat::BGR));
        const VideoFrame& frame = *out.data;
        const Space label = frame.format.GetColourSpace();
        const bool three = frame.image.channels() == 3;
        const bool consistent =
            (label == VideoFormat::GREY && frame.image.channels() == 1) ||
            (label == VideoFormat::HSV && three && cv::norm(frame.image, hsv, cv::NORM_INF) == 0) ||
            (label == VideoFormat::BGR && three && cv::norm(frame.image, Palette(), cv::NORM_INF) == 0);
        if (!consistent)
            ++mismatches;
    }
    // The toggler is stopped and joined before asserting, so it cannot keep running past the test.
    done = true;
    toggler.join();
    EXPECT_EQ(0, mismatches);
}

}  // namespace
