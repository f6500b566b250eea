// What an element sends out for a frame it refused or dropped, so that whoever pairs one of
// its outputs with that frame still gets one item, as for any other frame: a frame of the
// same number and time without a picture, or a set of no paths.
#pragma once

#include <cstdint>

#include "core/PassableItem.h"
#include "core/PathContainer.h"
#include "core/VideoFrame.h"

// Which frame was refused.
struct FrameStamp {
    std::int64_t frame_number = 0;
    double time = 0.0;
};

FrameStamp StampOf(const PassableItem<VideoFrame>& item);

template <typename T>
PassableItem<T> RefusalAnswer(const FrameStamp& frame);
template <>
PassableItem<VideoFrame> RefusalAnswer<VideoFrame>(const FrameStamp& frame);
template <>
PassableItem<PathContainer> RefusalAnswer<PathContainer>(const FrameStamp& frame);
