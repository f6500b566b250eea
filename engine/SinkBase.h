// Marks a pad as an input; elements keep their inputs as SinkBase.
#pragma once

#include <boost/signals2/signal.hpp>

#include "engine/PadBase.h"

class SinkBase : public PadBase {
public:
    // Emitted on the thread that removes the connection feeding this pad, once its thread
    // has ended; extra inputs paced by this one listen (BoltOnSink::FollowMainInput).
    boost::signals2::signal<void()> disconnected;

    // For the extra inputs of a filter, which takes one item from each of them per frame
    // it is handed: NewPairedFrame forgets whether the last frame took its item, and
    // TakePairOfRefusedFrame, for a frame the filter refused, takes and drops the item that
    // went with it unless the frame took it, so that the next frame is not paired with it.
    // Nothing here.
    virtual void NewPairedFrame() {}
    virtual void TakePairOfRefusedFrame() {}
};
