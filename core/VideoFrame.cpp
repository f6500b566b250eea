/*
 * Copying, cloning and format upkeep of the frame payload: the copy constructor duplicates the
 * pixels, Clone wraps that copy in a shared pointer, and UpdateFormatFromMat rewrites the format
 * from the image.
 */
#include "core/VideoFrame.h"

#include <boost/make_shared.hpp>

VideoFrame::VideoFrame() = default;

VideoFrame::VideoFrame(const VideoFrame& other)
    : StructureBase(other), time(other.time), frame_number(other.frame_number), tag(other.tag),
      extra_word(other.extra_word), format(other.format), rate(other.rate), blank(other.blank)
{
    // copyTo gives the copy its own pixel buffer, so a filter changing one frame in place leaves
    // the other as it was.
    other.image.copyTo(image);
}

VideoFrame::~VideoFrame() = default;

boost::shared_ptr<VideoFrame> VideoFrame::Clone() const
{
    return boost::make_shared<VideoFrame>(*this);
}

void VideoFrame::SetFormat(const VideoFormat& new_format)
{
    format = new_format;
}

VideoFormat& VideoFrame::UpdateFormatFromMat()
{
    format.SetWidth(image.cols);
    format.SetHeight(image.rows);
    format.SetChannels(image.channels());
    if (image.channels() == 1) {
        format.SetColourSpace(VideoFormat::GREY);
    } else if (image.channels() == 3) {
        const VideoFormat::ColourSpace space = format.GetColourSpace();
        // A colour space already set, such as HSV, is kept; only GREY or UNSET become BGR, as for
        // a grey frame turned into three channels.
        if (space == VideoFormat::GREY || space == VideoFormat::UNSET)
            format.SetColourSpace(VideoFormat::BGR);
    }
    return format;
}

std::string VideoFrame::GetTypeName()
{
    return "2D Info";
}
