// Marks a pad as an output; elements keep their outputs as SourceBase.
#pragma once

#include "engine/PadBase.h"

struct FrameStamp;

class SourceBase : public PadBase {
public:
    // For the extra outputs of a filter, which sends one item on each of them per frame it
    // is handed: NewFrame forgets whether the last frame had its item, and
    // AnswerRefusedFrame, for a frame the filter refused, sends the empty answer unless
    // the frame had its item, so that whoever pairs this output with the frame is not
    // left waiting. Nothing here.
    virtual void NewFrame() {}
    virtual void AnswerRefusedFrame(const FrameStamp& frame) {}
};
