/*
 * Checks VideoFrame's default state and Clone. A clone gets its own pixels, time, numbers, tag,
 * format and rate, but no second image or attached items. The tests also contrast copying a
 * PassableItem, which shares the frame, with DeepCopy, which does not. They show that the blank
 * mark survives both kinds of copy. UpdateFormatFromMat sets size and channels from the image and
 * keeps or picks the colour space.
 */
#include "core/PassableItem.h"
#include "core/VideoFrame.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

TEST(VideoFrameTest, DefaultFrame)
{
    // A default frame is a 0 x 0 grey one of a single 8-bit channel, with a rate of -1 and no
    // image, yet it already has a creation time.
    const VideoFrame frame;
    EXPECT_EQ(frame.format.GetWidth(), 0);
    EXPECT_EQ(frame.format.GetHeight(), 0);
    EXPECT_EQ(frame.format.GetChannels(), 1);
    EXPECT_EQ(frame.format.GetBitsPerPixel(), 8);
    EXPECT_EQ(frame.format.GetColourSpace(), VideoFormat::GREY);
    EXPECT_EQ(frame.rate.Get(), -1.0);
    EXPECT_EQ(frame.frame_number, 0);
    EXPECT_EQ(frame.time, 0.0);
    EXPECT_TRUE(frame.image.empty());
    EXPECT_GT(frame.creation_time, 0);
    EXPECT_EQ(VideoFrame::GetTypeName(), "2D Info");
}

// Builds a 4-row, 6-column, three-channel HSV frame filled with (10, 20, 30) at 25 frames per
// second. It also gets a second image and an attached item, so a clone's dropping of them can be
// seen.
VideoFrame HsvFrame()
{
    VideoFrame frame;
    frame.image = cv::Mat(4, 6, CV_8UC3, cv::Scalar(10, 20, 30));
    frame.second_image = cv::Mat(2, 2, CV_8UC1);
    frame.attached_items.emplace_back(boost::make_shared<StructureBase>());
    frame.time = 1.5;
    frame.frame_number = 42;
    frame.tag = 3;
    frame.extra_word = 99;
    // The format is given width 6 and height 4 to match the image's 6 columns and 4 rows.
    frame.SetFormat(VideoFormat(6, 4, 3, 8, VideoFormat::HSV));
    frame.GetFrameRate().Set(25.0);
    return frame;
}

TEST(VideoFrameTest, CloneHasItsOwnPixelsAndKeepsFormatAndRate)
{
    const VideoFrame original = HsvFrame();
    const boost::shared_ptr<VideoFrame> clone = original.Clone();

    // Different data pointers mean the clone has its own buffer; a largest difference of 0 means
    // its pixels are the same.
    EXPECT_NE(clone->image.data, original.image.data);
    EXPECT_EQ(cv::norm(clone->image, original.image, cv::NORM_INF), 0.0);
    EXPECT_EQ(clone->time, 1.5);
    EXPECT_EQ(clone->frame_number, 42);
    EXPECT_EQ(clone->tag, 3);
    EXPECT_EQ(clone->extra_word, 99u);
    EXPECT_TRUE(clone->second_image.empty());
    EXPECT_TRUE(clone->attached_items.empty());
    // The clone is made after the original, so its creation time is never earlier.
    EXPECT_GE(clone->creation_time, original.creation_time);

    EXPECT_EQ(clone->format.GetColourSpace(), VideoFormat::HSV);
    EXPECT_EQ(clone->format.GetWidth(), 6);
    EXPECT_EQ(clone->format.GetChannels(), 3);
    EXPECT_EQ(clone->rate.Get(), 25.0);

    // A synchronised clone is still HSV, not taken for BGR.
    EXPECT_EQ(clone->UpdateFormatFromMat().GetColourSpace(), VideoFormat::HSV);
}

TEST(VideoFrameTest, DeepCopiedItemIsIndependent)
{
    PassableItem<VideoFrame> item(boost::make_shared<VideoFrame>(HsvFrame()));
    // Copying the item shares one frame, while DeepCopy makes a new one. Blacking the original's
    // pixels therefore shows in the shared copy but not in the deep one.
    PassableItem<VideoFrame> shared = item;
    PassableItem<VideoFrame> deep = item.DeepCopy();
    item.data->image.setTo(cv::Scalar(0, 0, 0));
    EXPECT_EQ(shared.data->image.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(deep.data->image.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 20, 30));
    EXPECT_EQ(deep.data->format.GetColourSpace(), VideoFormat::HSV);
}

// A branch's copy of a black stand-in is no picture either.
TEST(VideoFrameTest, CopiesKeepTheBlankMark)
{
    EXPECT_FALSE(VideoFrame().blank);
    PassableItem<VideoFrame> item(boost::make_shared<VideoFrame>());
    item.data->image = cv::Mat::zeros(4, 6, CV_8UC3);
    item.data->blank = true;
    EXPECT_TRUE(item.data->Clone()->blank);
    EXPECT_TRUE(item.DeepCopy().data->blank);
}

TEST(VideoFrameTest, FormatSynchronisation)
{
    struct Case {
        int type;
        VideoFormat::ColourSpace before;
        VideoFormat::ColourSpace after;
    };
    // One channel always gives GREY. Three channels turn GREY or UNSET into BGR but keep HSV, RGB
    // and YCrCb. Four channels keep RGB, and two keep GREY.
    const Case cases[] = {
        {CV_8UC1, VideoFormat::BGR, VideoFormat::GREY},    {CV_8UC1, VideoFormat::HSV, VideoFormat::GREY},
        {CV_8UC3, VideoFormat::GREY, VideoFormat::BGR},    {CV_8UC3, VideoFormat::UNSET, VideoFormat::BGR},
        {CV_8UC3, VideoFormat::HSV, VideoFormat::HSV},     {CV_8UC3, VideoFormat::RGB, VideoFormat::RGB},
        {CV_8UC3, VideoFormat::YCrCb, VideoFormat::YCrCb}, {CV_8UC4, VideoFormat::RGB, VideoFormat::RGB},
        {CV_8UC2, VideoFormat::GREY, VideoFormat::GREY},
    };
    for (const Case& c : cases) {
        VideoFrame frame;
        frame.image = cv::Mat(5, 8, c.type);
        frame.format.SetColourSpace(c.before);
        const VideoFormat& format = frame.UpdateFormatFromMat();
        // The result is a reference to the frame's own format, not a copy of it.
        EXPECT_EQ(&format, &frame.format);
        EXPECT_EQ(format.GetWidth(), 8);
        EXPECT_EQ(format.GetHeight(), 5);
        EXPECT_EQ(format.GetChannels(), CV_MAT_CN(c.type));
        EXPECT_EQ(format.GetColourSpace(), c.after) << "type " << c.type << " from " << c.before;
    }
}

}  // namespace
