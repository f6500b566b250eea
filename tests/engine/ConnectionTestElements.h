// Elements with observable behaviour for the connection tests: sources that
// count or block, sinks that record or fail, a pass-through filter, an element
// with path pads and one that watches the order of a stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <boost/chrono.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include "core/ControlAndStatus.h"
#include "core/FrameQueue.h"
#include "core/PathContainer.h"
#include "core/VideoFrame.h"
#include "engine/DropFrameException.h"
#include "engine/ElementBase.h"
#include "engine/ElementFilter.h"
#include "engine/ElementInput.h"
#include "engine/ElementOutput.h"
#include "engine/MakeUnownedPtr.h"
#include "engine/Sink.h"
#include "engine/Source.h"
#include "support/FrameMaker.h"

// Counts the pipeline hooks it receives.
struct HookCounts {
    std::atomic<int> start{0};
    std::atomic<int> stop{0};
    std::atomic<int> reset{0};
    std::atomic<int> pause{0};
    std::atomic<int> step{0};
};

// Makes a new numbered frame on every call, or an invalid item when told to, noting
// where its caller's stack lies.
class CountingSource : public ElementOutput<VideoFrame> {
public:
    using ElementOutput<VideoFrame>::ElementOutput;

    PassableItem<VideoFrame> MakeData() override
    {
        const int on_the_stack = 0;
        stack_address = reinterpret_cast<std::uintptr_t>(&on_the_stack);
        ++calls;
        if (!valid.load())
            return PassableItem<VideoFrame>();
        return testsupport::NumberedFrame(next_number_++);
    }

    void Start() override { ++hooks.start; }
    void Stop() override { ++hooks.stop; }
    void Reset() override { ++hooks.reset; }
    void Pause(bool) override { ++hooks.pause; }
    void Step() override { ++hooks.step; }

    std::atomic<int> calls{0};
    std::atomic<bool> valid{true};
    std::atomic<std::uintptr_t> stack_address{0};  // somewhere in the stack of the last call
    HookCounts hooks;

private:
    std::int64_t next_number_ = 0;  // connection thread only
};

// Hands out what the test pushes, blocking in the queue until then. Its
// resets (pad and element share one override) note whether a connection
// thread was inside MakeData at that moment.
class QueueSource : public ElementOutput<VideoFrame> {
public:
    using ElementOutput<VideoFrame>::ElementOutput;

    PassableItem<VideoFrame> MakeData() override
    {
        struct Inside {
            std::atomic<bool>& flag;
            explicit Inside(std::atomic<bool>& f) : flag(f) { flag = true; }
            ~Inside() { flag = false; }
        } inside(inside_make_data);
        ++calls;
        return queue.Pop();
    }

    void Reset() override
    {
        ++resets;
        if (inside_make_data.load())
            ++resets_while_running;
    }

    FrameQueue<VideoFrame> queue{1};
    std::atomic<int> calls{0};
    std::atomic<bool> inside_make_data{false};
    std::atomic<int> resets{0};
    std::atomic<int> resets_while_running{0};
};

// Records the frame numbers it receives; can drop, fail, or swallow one interruption.
class RecordingSink : public ElementInput<VideoFrame> {
public:
    enum class Mode { Record, ThrowDrop, SwallowOneInterruption };

    using ElementInput<VideoFrame>::ElementInput;

    void ConsumeData(PassableItem<VideoFrame> item) override
    {
        ++entered;
        if (mode == Mode::ThrowDrop) {
            ++drops;
            throw DropFrameException();
        }
        if (mode == Mode::SwallowOneInterruption)
            BlockSwallowingOneInterruption();
        boost::lock_guard<boost::mutex> lock(mutex_);
        numbers_.push_back(item.data->frame_number);
        count = static_cast<int>(numbers_.size());
    }

    std::vector<std::int64_t> Numbers() const
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return numbers_;
    }

    Mode mode = Mode::Record;  // set before the connection starts
    std::atomic<int> entered{0};
    std::atomic<int> count{0};
    std::atomic<int> drops{0};
    std::atomic<bool> swallowed{false};

private:
    // Badly behaved element code: eats the first interruption and blocks again.
    void BlockSwallowingOneInterruption()
    {
        try {
            boost::this_thread::sleep_for(boost::chrono::hours(1));
        } catch (const boost::thread_interrupted&) {
            swallowed = true;
        }
        boost::this_thread::sleep_for(boost::chrono::hours(1));
    }

    mutable boost::mutex mutex_;  // guards numbers_
    std::vector<std::int64_t> numbers_;
};

class PassThrough : public ElementFilter<VideoFrame> {
public:
    using ElementFilter<VideoFrame>::ElementFilter;
    PassableItem<VideoFrame> Process(PassableItem<VideoFrame> item) override { return item; }
};

// An element with one path output and one path input, neither producing anything.
class PathPadsElement : public ElementBase {
public:
    explicit PathPadsElement(boost::shared_ptr<ControlAndStatus> context) : ElementBase(context)
    {
        AddOutput(MakeUnownedPtr<Source<PathContainer>>(&path_out_), "Path Output");
        AddInput(MakeUnownedPtr<Sink<PathContainer>>(&path_in_), "Path In");
    }
    ~PathPadsElement() override { StopOneSecondTicks(); }

private:
    class PathOut : public Source<PathContainer> {
    public:
        PassableItem<PathContainer> GetData() override { return PassableItem<PathContainer>(); }
    };
    class PathIn : public Sink<PathContainer> {
    public:
        void PassData(PassableItem<PathContainer>) override {}
    };

    PathOut path_out_;
    PathIn path_in_;
};

// An element whose outputs block every connection they feed until that connection is
// told to stop, counting the connections told. The connection of the first output is
// deaf to its stop until every other one has been told, or until a deadline that only
// guards against a hang: a manager that waits for one connection to end before it
// tells the next is caught at the first.
class StopWitness : public ElementBase {
public:
    StopWitness(boost::shared_ptr<ControlAndStatus> context, int outputs) : ElementBase(context)
    {
        for (int i = 0; i < outputs; ++i) {
            pads_.push_back(std::make_unique<Pad>(*this, i == 0));
            AddOutput(MakeUnownedPtr<Source<VideoFrame>>(pads_.back().get()), "");
        }
    }
    ~StopWitness() override { StopOneSecondTicks(); }

    int Entered() const
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return entered_;
    }
    // How many of the other connections had been told when the first one let its stop in;
    // -1 until then.
    int ToldBeforeTheFirstStopped() const
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return told_before_first_;
    }

private:
    class Pad : public Source<VideoFrame> {
    public:
        Pad(StopWitness& owner, bool first) : owner_(owner), first_(first) {}
        PassableItem<VideoFrame> GetData() override { return first_ ? owner_.HoldFirst() : owner_.Block(); }

    private:
        StopWitness& owner_;
        bool first_;
    };

    PassableItem<VideoFrame> HoldFirst()
    {
        boost::this_thread::disable_interruption deaf;
        boost::unique_lock<boost::mutex> lock(mutex_);
        ++entered_;
        changed_.notify_all();
        const int others = static_cast<int>(pads_.size()) - 1;
        changed_.wait_for(lock, boost::chrono::seconds(60), [&] { return told_ == others; });
        told_before_first_ = told_;
        return PassableItem<VideoFrame>();
    }

    PassableItem<VideoFrame> Block()
    {
        boost::unique_lock<boost::mutex> lock(mutex_);
        ++entered_;
        changed_.notify_all();
        try {
            for (;;)
                changed_.wait(lock);
        } catch (const boost::thread_interrupted&) {
            // Boost holds the lock again when an interrupted wait throws.
            ++told_;
            changed_.notify_all();
            throw;
        }
    }

    std::vector<std::unique_ptr<Pad>> pads_;
    mutable boost::mutex mutex_;  // guards the three counts below
    boost::condition_variable changed_;
    int entered_ = 0;
    int told_ = 0;
    int told_before_first_ = -1;
};

// Makes an element with its id given, as the element factory would.
template <typename E, typename... Arguments>
boost::shared_ptr<E> MakeElement(const boost::shared_ptr<ControlAndStatus>& hub, const std::string& id,
                                 Arguments&&... arguments)
{
    auto element = boost::make_shared<E>(hub, std::forward<Arguments>(arguments)...);
    element->SetId(id);
    return element;
}
