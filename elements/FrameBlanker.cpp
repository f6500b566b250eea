/*
 * Gives a source black frames of the last shown picture's size on alternate empty passes.
 */
#include "elements/FrameBlanker.h"

#include <boost/make_shared.hpp>

void FrameBlanker::Shown(const cv::Size& size)
{
    shown_size_ = size;
    blank_handed_on_ = false;
}

boost::shared_ptr<VideoFrame> FrameBlanker::Next()
{
    // With a picture of 640 by 480 shown, the empty passes give black, nothing, black, nothing;
    // Shown restarts the cycle on black.
    if (shown_size_.empty() || blank_handed_on_) {
        blank_handed_on_ = false;
        return boost::shared_ptr<VideoFrame>();
    }
    auto blank = boost::make_shared<VideoFrame>();
    blank->image = cv::Mat::zeros(shown_size_, CV_8UC3);
    blank->SetFormat(VideoFormat(blank->image));
    blank->blank = true;
    blank_handed_on_ = true;
    return blank;
}
