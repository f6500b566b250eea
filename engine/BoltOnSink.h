// An extra input pad that buffers one item until its owning element takes it,
// with Take or TryTake alone: the pad sees every item taken, so a filter takes
// the item of a frame it refused only when that frame did not (see SinkBase).
// Not an element: its owner lists it with AddInput and keeps it alive. An owner
// that takes items only while handling its main input ties the pad to that
// input (FollowMainInput), so that a lone extra input never holds its feed back.
#pragma once

#include <atomic>
#include <string>

#include <boost/chrono.hpp>
#include <boost/signals2/connection.hpp>

#include "core/FILELog.h"
#include "core/FrameQueue.h"
#include "core/PassableItem.h"
#include "core/ThreadSafeVariable.h"
#include "engine/PadFeedback.h"
#include "engine/Sink.h"
#include "engine/SinkBase.h"

template <typename T>
class BoltOnSink : public Sink<T> {
public:
    BoltOnSink() = default;
    // Shuts the queue first, so a connection blocked on it wakes.
    ~BoltOnSink() override
    {
        main_lost_.disconnect();
        queue_.Shutdown();
    }

    // Blocks while the slot is full, unless items are being ignored or the main input
    // is not connected. A wait longer than a few seconds is said once at WARNING, naming
    // the input the owner waits on; after a push that went in time, the next one is too.
    void PassData(PassableItem<T> item) override
    {
        if (ignore_.Get())
            return;
        if (main_ != nullptr && !main_->IsConnected()) {
            DropWhileMainIsAway();
            return;
        }
        waiting_said_ = false;
        if (queue_.PushFor(kPatience, item)) {
            feed_wait_said_ = false;
            return;
        }
        SayFeedWaits();
        queue_.Push(item);
    }
    // A new connection or run starts taking items at once, not at the owner's next frame.
    void Reset() override
    {
        queue_.Clear();
        ignore_.Set(false);
    }
    PadFeedback GetFeedback() override { return PadFeedback(); }

    // While set, every item is dropped and the feeding connection never blocks.
    void SetIgnore(bool ignore) { ignore_.Set(ignore); }

    // The next item, waiting for it; invalid when the pad loses its feed meanwhile (a
    // connection removed while the rest runs), for which the owner would wait for ever. A
    // wait longer than a few seconds is said once at WARNING, naming this pad and its feed;
    // after an item that came in time, the next long wait is said again.
    PassableItem<T> Take()
    {
        taken_ = true;
        const auto start = boost::chrono::steady_clock::now();
        bool long_wait = false;
        PassableItem<T> item;
        while (!queue_.PopFor(kFeedCheckInterval, item)) {
            if (!this->IsConnected())
                return PassableItem<T>();
            if (!long_wait && boost::chrono::steady_clock::now() - start >= kPatience) {
                long_wait = true;
                SayWaiting();
            }
        }
        if (!long_wait)
            wait_said_ = false;
        return item;
    }
    // The item that waits, if one does, without waiting: for an owner that takes
    // whatever has come.
    bool TryTake(PassableItem<T>& item)
    {
        if (!queue_.PopFor(boost::chrono::milliseconds(0), item))
            return false;
        taken_ = true;
        return true;
    }
    // The items waiting to be taken.
    int Queued() const { return queue_.Count(); }

    void NewPairedFrame() override { taken_ = false; }
    void TakePairOfRefusedFrame() override
    {
        if (!taken_ && this->IsConnected() && !ignore_.Get())
            Take();
    }

    // Items are kept only while main, the owner's input whose handling takes them, is
    // connected; otherwise they are dropped, which is said once at WARNING. A push
    // waiting when main loses its connection goes through. Called by the owner before
    // any connection; main belongs to the same owner.
    void FollowMainInput(SinkBase& main)
    {
        main_ = &main;
        main_lost_ = main.disconnected.connect([this] { queue_.Clear(); });
    }

private:
    static constexpr boost::chrono::milliseconds kPatience{2000};
    static constexpr boost::chrono::milliseconds kFeedCheckInterval{100};

    void SayWaiting()
    {
        if (wait_said_.exchange(true))
            return;
        FILE_LOG(logWARNING) << this->owner_element_id.Get() << ": waiting for \"" << this->pad_name.Get()
                             << "\", fed by " << this->peer_element_id.Get() << "; each frame on \""
                             << (main_ != nullptr ? main_->pad_name.Get() : std::string("input"))
                             << "\" waits for its item there";
    }

    void SayFeedWaits()
    {
        if (feed_wait_said_.exchange(true))
            return;
        FILE_LOG(logWARNING) << this->owner_element_id.Get() << ": waiting for a frame on \""
                             << (main_ != nullptr ? main_->pad_name.Get() : std::string("input"))
                             << "\"; what " << this->peer_element_id.Get() << " sends to \""
                             << this->pad_name.Get() << "\" is held until then";
    }

    void DropWhileMainIsAway()
    {
        queue_.Clear();
        if (waiting_said_.exchange(true))
            return;
        FILE_LOG(logWARNING) << this->owner_element_id.Get() << ": waiting for \"" << main_->pad_name.Get()
                             << "\" to be connected; what arrives on \"" << this->pad_name.Get()
                             << "\" is dropped until then";
    }

    FrameQueue<T> queue_{1};
    ThreadSafeVariable<bool> ignore_{false};
    SinkBase* main_ = nullptr;
    // Whether the drops were said since items were last taken; feeding connection only,
    // but successive connections run on different threads.
    std::atomic<bool> waiting_said_{false};
    // Whether a long wait of the feed was said; feeding connection only, likewise.
    std::atomic<bool> feed_wait_said_{false};
    // Whether a long wait in Take was said, and whether the owner's current frame took its
    // item; the owner's processing thread only, but successive connections differ.
    std::atomic<bool> wait_said_{false};
    std::atomic<bool> taken_{false};
    boost::signals2::connection main_lost_;
};
