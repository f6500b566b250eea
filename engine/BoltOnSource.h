// An extra output pad with its own one-slot queue. The owning element pushes
// from its processing code, with Push alone, so the pad sees every frame that
// had its item; the connection on the pad pops. Not an element: its owner lists
// it with AddOutput and keeps it alive. On a filter, a frame the filter refuses
// is answered here with an empty item unless it had its item (see SourceBase).
#pragma once

#include <atomic>

#include "core/FrameQueue.h"
#include "core/PassableItem.h"
#include "engine/PadFeedback.h"
#include "engine/RefusalAnswer.h"
#include "engine/Source.h"

template <typename T>
class BoltOnSource : public Source<T> {
public:
    BoltOnSource() = default;
    // Shuts the queue first, so a connection blocked on it wakes.
    ~BoltOnSource() override { queue_.Shutdown(); }

    PassableItem<T> GetData() override { return queue_.Pop(); }
    void Reset() override { queue_.Clear(); }
    void SetFeedback(PadFeedback feedback) override {}

    // Blocks while the previous item has not been taken; an unconnected pad
    // drops the item at once.
    void Push(PassableItem<T> item)
    {
        answered_ = true;
        if (this->IsConnected())
            queue_.Push(item);
    }

    void NewFrame() override { answered_ = false; }
    void AnswerRefusedFrame(const FrameStamp& frame) override
    {
        if (!answered_)
            Push(RefusalAnswer<T>(frame));
    }

    // The items waiting to be taken.
    int Queued() const { return queue_.Count(); }

private:
    FrameQueue<T> queue_{1};
    // Whether the owner's current frame had its item; its processing thread only, but
    // successive connections run on different threads.
    std::atomic<bool> answered_{false};
};
