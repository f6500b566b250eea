/*
 * Makes the item an element sends out for a refused frame: StampOf reads a frame's number and
 * time, and each RefusalAnswer specialization builds a fresh item from such a stamp.
 */
#include "engine/RefusalAnswer.h"

#include <boost/make_shared.hpp>

FrameStamp StampOf(const PassableItem<VideoFrame>& item)
{
    FrameStamp stamp;
    // An invalid item leaves the stamp at its defaults, frame 0 at time 0.0.
    if (item.IsValid()) {
        stamp.frame_number = item.data->frame_number;
        stamp.time = item.data->time;
    }
    return stamp;
}

template <>
PassableItem<VideoFrame> RefusalAnswer<VideoFrame>(const FrameStamp& frame)
{
    auto answer = boost::make_shared<VideoFrame>();
    answer->frame_number = frame.frame_number;
    answer->time = frame.time;
    return PassableItem<VideoFrame>(answer);
}

template <>
PassableItem<PathContainer> RefusalAnswer<PathContainer>(const FrameStamp&)
{
    // The stamp goes unused: every refused frame gets the same empty set of paths.
    return PassableItem<PathContainer>(boost::make_shared<PathContainer>());
}
