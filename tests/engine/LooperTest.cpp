#include "engine/Looper.h"

#include <climits>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include <boost/chrono.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/FrameRateSettings.h"
#include "core/Output2FILE.h"
#include "support/TestSupport.h"
#include "ConnectionTestElements.h"

using testsupport::WaitFor;
using VideoLooper = Looper<VideoFrame>;

namespace {

// Only a guard against a hang: far under the waits a stop must cut short (endless, or a
// 1000 s pacing sleep), far over any delay a busy machine adds.
constexpr double kCutShortSeconds = 60.0;

// Runs what the test gives it on the connection's own thread with its first item, then
// holds that thread until the test lets it go or the thread is interrupted. Counts the
// threads inside it at once: a connection's threads all run on one stack.
class SelfControlledSink : public ElementInput<VideoFrame> {
public:
    using ElementInput<VideoFrame>::ElementInput;

    void ConsumeData(PassableItem<VideoFrame>) override
    {
        Inside inside(*this);
        if (calls.fetch_add(1) > 0)
            return;
        on_first_item();
        boost::unique_lock<boost::mutex> lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return let_go_; });
    }

    bool Held() const
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return held_;
    }
    void LetGo()
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        let_go_ = true;
        changed_.notify_all();
    }
    int MostInsideAtOnce() const
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return most_inside_;
    }
    std::size_t Threads() const
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return threads_.size();
    }

    std::function<void()> on_first_item;  // set before the connection starts
    std::atomic<int> calls{0};

private:
    class Inside {
    public:
        explicit Inside(SelfControlledSink& sink) : sink_(sink)
        {
            boost::lock_guard<boost::mutex> lock(sink_.mutex_);
            sink_.most_inside_ = std::max(sink_.most_inside_, ++sink_.inside_);
            sink_.threads_.insert(ThreadSerial());
        }
        ~Inside()
        {
            boost::lock_guard<boost::mutex> lock(sink_.mutex_);
            --sink_.inside_;
        }

    private:
        SelfControlledSink& sink_;
    };

    // Numbers each thread as it first comes: threads that ran on one stack in turn share
    // their ids.
    static int ThreadSerial()
    {
        static std::atomic<int> next{0};
        static thread_local const int serial = next++;
        return serial;
    }

    mutable boost::mutex mutex_;  // guards the members below
    boost::condition_variable changed_;
    bool held_ = false;
    bool let_go_ = false;
    int inside_ = 0;
    int most_inside_ = 0;
    std::set<int> threads_;
};

class LooperTest : public ::testing::Test {
protected:
    LooperTest()
        : hub_(boost::make_shared<ControlAndStatus>()), rate_(hub_->GetSharedControl<FrameRateSettings>(""))
    {
    }

    boost::shared_ptr<VideoLooper> Join(ElementBase& from, ElementBase& to)
    {
        return boost::make_shared<VideoLooper>(from.GetOutputs().at(0), to.GetInputs().at(0), hub_);
    }
    // source_0 -> sink_0
    boost::shared_ptr<VideoLooper> Join() { return Join(*source_, *sink_); }

    static double SecondsToStop(VideoLooper& looper)
    {
        const auto begin = boost::chrono::steady_clock::now();
        looper.Stop();
        return boost::chrono::duration<double>(boost::chrono::steady_clock::now() - begin).count();
    }

    testsupport::ScopedHome home_;
    boost::shared_ptr<ControlAndStatus> hub_;
    boost::shared_ptr<FrameRateSettings> rate_;
    // A test's own Loopers are locals, so they go before these elements.
    boost::shared_ptr<CountingSource> source_ = MakeElement<CountingSource>(hub_, "source_0");
    boost::shared_ptr<RecordingSink> sink_ = MakeElement<RecordingSink>(hub_, "sink_0");
};

}  // namespace

TEST(LooperFrameCountTest, CountRunsUpToTheLargestIntThenStartsAgainAtZero)
{
    const struct {
        int count;
        int next;
    } cases[] = {{0, 1}, {41, 42}, {INT_MAX - 1, INT_MAX}, {INT_MAX, 0}, {-1, 0}, {INT_MIN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LooperInterface::NextFrameCount(c.count), c.next) << "count " << c.count;
}

TEST_F(LooperTest, ConstructionJoinsThePadsAndDestructionSeparatesThem)
{
    auto looper = Join();
    auto out = source_->GetOutputs().at(0);
    auto in = sink_->GetInputs().at(0);
    EXPECT_EQ(looper->GetStatus(), "Null but has source");
    EXPECT_EQ(in->peer_element_id.Get(), "source_0");
    EXPECT_EQ(out->peer_element_id.Get(), "sink_0");
    EXPECT_EQ(in->peer_pad_name.Get(), "output");
    EXPECT_EQ(out->peer_pad_name.Get(), "input");
    EXPECT_EQ(source_->calls.load(), 0) << "a new connection moves nothing before it starts";

    looper.reset();
    EXPECT_FALSE(in->IsConnected());
    EXPECT_FALSE(out->IsConnected());
    EXPECT_EQ(in->peer_pad_name.Get(), "");
    EXPECT_EQ(out->peer_pad_name.Get(), "");
}

TEST_F(LooperTest, ItemsArriveInOrderAndEveryCountAgreesAcrossRestarts)
{
    auto looper = Join();
    for (int round = 1; round <= 2; ++round) {
        const int before = sink_->count.load();
        looper->Start();
        looper->Start();  // a start of a running connection is a restart
        ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= before + 20; }));
        looper->Stop();
        EXPECT_EQ(looper->GetStatus(), "stopped");
        const int count = sink_->count.load();
        EXPECT_EQ(looper->GetFrameCount(), count);
        EXPECT_EQ(source_->GetOutputs().at(0)->frame_count.Get(), count);
        EXPECT_EQ(sink_->GetInputs().at(0)->frame_count.Get(), count);
    }
    // A stop may drop the item taken in the pass it interrupts, but never reorders.
    const std::vector<std::int64_t> numbers = sink_->Numbers();
    for (std::size_t i = 1; i < numbers.size(); ++i)
        ASSERT_LT(numbers[i - 1], numbers[i]);
}

// A stack made for each thread is unmapped as the thread is joined, one at a time across
// the process, which made stopping many connections slow.
TEST_F(LooperTest, EveryThreadOfAConnectionRunsOnTheOneStackItKeeps)
{
    auto other_source = MakeElement<CountingSource>(hub_, "source_1");
    auto other_sink = MakeElement<RecordingSink>(hub_, "sink_1");
    auto looper = Join();
    auto other = Join(*other_source, *other_sink);
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return source_->calls.load() >= 1; }));
    looper->Stop();
    const std::uintptr_t first = source_->stack_address.load();
    // A thread started meanwhile takes whatever stack the stop gave back.
    other->Start();
    ASSERT_TRUE(WaitFor([&] { return other_source->calls.load() >= 1; }));
    looper->Start();
    const int calls = source_->calls.load();
    ASSERT_TRUE(WaitFor([&] { return source_->calls.load() > calls; }));
    const std::uintptr_t again = source_->stack_address.load();
    const std::uintptr_t apart = again > first ? again - first : first - again;
    EXPECT_LT(apart, 64u * 1024u);
}

// A thread cannot wait for itself to end: a start after a stop on the connection's own
// thread must neither put a second thread on the stack the first still runs on, nor
// run two threads in one connection, and no destruction may free the stack under it.
TEST_F(LooperTest, StopOnTheConnectionsOwnThreadNeverLeavesTwoThreadsRunning)
{
    enum class Then { OwnerStarts, OwnerDestroys, ElementStartsAgain };
    const struct {
        const char* what;
        Then then;
        std::size_t threads;
    } cases[] = {{"stopped there, started by the owner", Then::OwnerStarts, 2},
                 {"stopped there, destroyed by the owner", Then::OwnerDestroys, 1},
                 {"stopped and started there", Then::ElementStartsAgain, 1}};
    for (const auto& c : cases) {
        auto sink = MakeElement<SelfControlledSink>(hub_, "sink_1");
        auto looper = Join(*source_, *sink);
        sink->on_first_item = [&] {
            looper->Stop();
            if (c.then == Then::ElementStartsAgain)
                looper->Start();
        };
        looper->Start();
        ASSERT_TRUE(WaitFor([&] { return sink->Held(); })) << c.what;
        if (c.then == Then::OwnerStarts)
            looper->Start();  // interrupts the held thread and waits for it first
        else if (c.then == Then::ElementStartsAgain)
            sink->LetGo();
        if (c.then != Then::OwnerDestroys) {
            ASSERT_TRUE(WaitFor([&] { return sink->calls.load() >= 20; })) << c.what;
        }
        looper.reset();
        EXPECT_EQ(sink->MostInsideAtOnce(), 1) << c.what;
        EXPECT_EQ(sink->Threads(), c.threads) << c.what;
    }
}

TEST_F(LooperTest, NothingReachesTheSinkFromAnInvalidItemOrWithoutAPeer)
{
    const struct {
        const char* what;
        bool valid_items;
        bool sink_keeps_peer;
    } cases[] = {{"invalid items", false, true}, {"sink lost its peer", true, false}};
    for (const auto& c : cases) {
        auto source = MakeElement<CountingSource>(hub_, "source_0");
        auto sink = MakeElement<RecordingSink>(hub_, "sink_0");
        source->valid = c.valid_items;
        auto looper = Join(*source, *sink);
        if (!c.sink_keeps_peer)
            sink->GetInputs().at(0)->peer_element_id.Set("");
        looper->Start();
        ASSERT_TRUE(WaitFor([&] { return source->calls.load() >= 5; })) << c.what;
        looper->Stop();
        EXPECT_EQ(sink->entered.load(), 0) << c.what;
        EXPECT_EQ(looper->GetFrameCount(), 0) << c.what;
    }
}

TEST_F(LooperTest, StopReturnsPromptlyWhileBlockedInAQueue)
{
    auto source = MakeElement<QueueSource>(hub_, "source_0");
    auto looper = Join(*source, *sink_);
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return source->inside_make_data.load(); }));
    EXPECT_LT(SecondsToStop(*looper), kCutShortSeconds);
    EXPECT_EQ(looper->GetStatus(), "stopped");
}

TEST_F(LooperTest, StopReturnsPromptlyWhileWaitingAtAPausedGate)
{
    auto looper = Join();
    looper->Pause(true);
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return looper->IsWaitingAtGate(); }));
    EXPECT_LT(SecondsToStop(*looper), kCutShortSeconds);
    EXPECT_EQ(looper->GetStatus(), "stopped");
    EXPECT_FALSE(looper->IsWaitingAtGate());
}

// Set on the variable itself, as no settings file can: a rate however slow keeps the limit.
TEST_F(LooperTest, StopReturnsPromptlyFromALongPacingSleep)
{
    // 1000 s between frames; then periods too long for an int of milliseconds.
    for (double rate : {0.001, 1e-12, std::numeric_limits<double>::denorm_min()}) {
        SCOPED_TRACE(rate);
        rate_->global_frame_rate.Set(rate);
        rate_->limit_frame_rate.Set(true);
        const int before = sink_->count.load();
        auto looper = Join();
        looper->Start();
        ASSERT_TRUE(WaitFor([&] { return sink_->count.load() == before + 1; }));
        EXPECT_LT(SecondsToStop(*looper), kCutShortSeconds);
        EXPECT_EQ(looper->GetStatus(), "stopped");
        EXPECT_EQ(sink_->count.load(), before + 1);
    }
}

// A stop that waited out the 0.5 s back-off of a failed pass leaves a back-off that ran out
// with no pass after it; each one that ran out while the connection ran led to one more pass.
TEST_F(LooperTest, StopsCutTheBackOffAfterAFailedPassShort)
{
    constexpr int kStops = 20;
    auto source = MakeElement<QueueSource>(hub_, "source_0");
    source->queue.Shutdown();  // every pass throws 0 and backs off
    auto looper = Join(*source, *sink_);
    for (int stop = 1; stop <= kStops; ++stop) {
        const int calls = source->calls.load();
        looper->Start();
        // Out of the failed pass and into its back-off.
        ASSERT_TRUE(
            WaitFor([&] { return source->calls.load() > calls && !source->inside_make_data.load(); }));
        looper->Stop();
        ASSERT_EQ(looper->GetStatus(), "stopped") << "stop " << stop;
    }
    const int left_over = looper->BackOffsRunOut() - (source->calls.load() - kStops);
    // A stop may also come just as a back-off runs out, half a second after its pass; waiting
    // back-offs out, every stop would leave one.
    EXPECT_LT(left_over, kStops / 2);
}

TEST_F(LooperTest, StopDoesNotHangWhenElementCodeSwallowsAnInterruption)
{
    sink_->mode = RecordingSink::Mode::SwallowOneInterruption;
    auto looper = Join();
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return sink_->entered.load() == 1; }));
    looper->Stop();
    EXPECT_TRUE(sink_->swallowed.load());
    EXPECT_EQ(looper->GetStatus(), "stopped");
}

TEST_F(LooperTest, EachStepOfAPausedConnectionMovesExactlyOneItem)
{
    auto looper = Join();
    looper->Pause(true);
    looper->Start();
    // The first pass runs before the gate holds the thread.
    for (int expected = 1; expected <= 4; ++expected) {
        ASSERT_TRUE(WaitFor([&] { return looper->IsWaitingAtGate() && sink_->count.load() == expected; }))
            << "after step " << expected - 1;
        looper->Step();
    }
    looper->Stop();
}

TEST_F(LooperTest, StepPausesARunningConnectionAndPlayResumesIt)
{
    auto looper = Join();
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= 5; }));
    looper->Step();
    ASSERT_TRUE(WaitFor([&] { return looper->IsWaitingAtGate(); }));
    const int held = sink_->count.load();
    looper->Step();
    ASSERT_TRUE(WaitFor([&] { return looper->IsWaitingAtGate() && sink_->count.load() == held + 1; }));
    looper->Pause(false);
    ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= held + 10; }));
    looper->Stop();
}

TEST_F(LooperTest, StepOfATwoStageChainMovesOneItemThroughEachConnection)
{
    auto filter = MakeElement<PassThrough>(hub_, "filter_0");
    auto first = Join(*source_, *filter);
    auto second = Join(*filter, *sink_);
    first->Pause(true);
    second->Pause(true);
    first->Start();
    second->Start();
    for (int expected = 1; expected <= 4; ++expected) {
        ASSERT_TRUE(WaitFor([&] {
            return first->IsWaitingAtGate() && second->IsWaitingAtGate() &&
                   first->GetFrameCount() == expected && second->GetFrameCount() == expected;
        })) << "after step "
            << expected - 1;
        if (expected < 4) {
            first->Step();
            second->Step();
        }
    }
    first->Stop();
    second->Stop();
    EXPECT_EQ(sink_->Numbers(), (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST_F(LooperTest, RestartKeepsAPausedConnectionPaused)
{
    auto looper = Join();
    looper->Pause(true);
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return looper->IsWaitingAtGate() && sink_->count.load() == 1; }));
    looper->Start();
    // The new thread runs its one pass and is held again.
    ASSERT_TRUE(WaitFor([&] { return looper->IsWaitingAtGate() && sink_->count.load() == 2; }));
    looper->Stop();
}

TEST_F(LooperTest, DroppedFramesCostNoBackOff)
{
    sink_->mode = RecordingSink::Mode::ThrowDrop;
    auto looper = Join();
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return sink_->drops.load() >= 10; }));
    looper->Stop();
    EXPECT_EQ(looper->BackOffsRunOut(), 0);
    EXPECT_EQ(looper->GetFrameCount(), 0);
}

TEST_F(LooperTest, PacingKeepsTheFrameRateOnlyWhileTheLimitIsOn)
{
    rate_->global_frame_rate.Set(30.0);
    rate_->limit_frame_rate.Set(true);
    auto looper = Join();
    const auto begin = boost::chrono::steady_clock::now();
    looper->Start();
    ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= 4; }));
    const double elapsed =
        boost::chrono::duration<double>(boost::chrono::steady_clock::now() - begin).count();
    EXPECT_GE(elapsed, 3 * 0.033) << "three paced gaps of 33 ms";

    // Paced, even one more item would take 1000 s. The limit goes off first: a pass reads
    // the rate before the limit, so none sees the slow rate with the limit still on.
    rate_->limit_frame_rate.Set(false);
    rate_->global_frame_rate.Set(0.001);
    const int paced = sink_->count.load();
    ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= paced + 300; }));
    looper->Stop();
}

// What the status shows while a connection is held at each point of its pass, and once stopped.
TEST_F(LooperTest, StatusNamesWhereTheConnectionIsHeld)
{
    auto queue_source = MakeElement<QueueSource>(hub_, "queue_source_0");
    auto invalid_source = MakeElement<CountingSource>(hub_, "invalid_source_0");
    invalid_source->valid = false;
    auto blocking_sink = MakeElement<RecordingSink>(hub_, "blocking_sink_0");
    blocking_sink->mode = RecordingSink::Mode::SwallowOneInterruption;
    auto lonely_sink = MakeElement<RecordingSink>(hub_, "lonely_sink_0");
    const auto at_gate = [](VideoLooper& looper) { return looper.IsWaitingAtGate(); };
    const struct {
        const char* what;
        ElementBase& from;
        ElementBase& to;
        bool paused;
        std::function<bool(VideoLooper&)> held;
        const char* status;
    } cases[] = {
        {"waiting for data", *queue_source, *sink_, false,
         [&](VideoLooper&) { return queue_source->inside_make_data.load(); }, "Getting Data"},
        {"handing over", *source_, *blocking_sink, false,
         [&](VideoLooper&) { return blocking_sink->entered.load() > 0; }, "Passing data out out"},
        {"paused after an item", *source_, *sink_, true, at_gate, "Passing data out out"},
        {"paused after bad data", *invalid_source, *sink_, true, at_gate, "Bad data, small wait"},
        {"paused without a peer", *source_, *lonely_sink, true, at_gate, "Sink is not connected"},
    };
    for (const auto& c : cases) {
        auto looper = Join(c.from, c.to);
        EXPECT_EQ(looper->GetStatus(), "Null but has source") << c.what;
        looper->Pause(c.paused);
        if (&c.to == lonely_sink.get())
            lonely_sink->GetInputs().at(0)->peer_element_id.Set("");
        looper->Start();
        ASSERT_TRUE(WaitFor([&] { return c.held(*looper); })) << c.what;
        EXPECT_EQ(looper->GetStatus(), c.status) << c.what;
        EXPECT_EQ(looper->GetDescription(),
                  "Connection : " + c.from.GetId() + "->" + c.to.GetId() + "\n State : " + c.status)
            << c.what;
        looper->Stop();
        EXPECT_EQ(looper->GetStatus(), "stopped") << c.what;
    }
}

TEST_F(LooperTest, StatusIsLoggedOnlyWhenForcedOrLoggingEverything)
{
    auto looper = Join();
    Output2FILE::Drain();
    looper->PrintStatus(false);
    EXPECT_EQ(Output2FILE::Drain(), "");

    looper->PrintStatus(true);
    const std::string forced = Output2FILE::Drain();
    EXPECT_NE(forced.find("Connection : source_0->sink_0\n State : Null but has source\n"), std::string::npos)
        << forced;
    EXPECT_NE(forced.find("Frame count: 0\n\n"), std::string::npos) << forced;
    EXPECT_EQ(looper->GetDescription(), "Connection : source_0->sink_0\n State : Null but has source");

    looper->SetLogEverything(true);
    looper->PrintStatus(false);
    EXPECT_NE(Output2FILE::Drain().find("Frame count: 0"), std::string::npos);
}

TEST_F(LooperTest, InvolvesMatchesEitherElementIdExactly)
{
    auto source = MakeElement<CountingSource>(hub_, "Blur_0");
    auto sink = MakeElement<RecordingSink>(hub_, "Threshold_1");
    auto looper = Join(*source, *sink);
    const struct {
        const char* id;
        bool involved;
    } cases[] = {{"Blur_0", true},   {"Threshold_1", true}, {"blur_0", false}, {"Blur_0 ", false},
                 {"Blur_01", false}, {"Blur_", false},      {"", false},       {"THRESHOLD_1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(looper->Involves(c.id), c.involved) << '"' << c.id << '"';
}

TEST_F(LooperTest, PadsOfAnotherTypeGiveAConnectionThatNeverRuns)
{
    Output2FILE::Drain();
    Looper<PathContainer> looper(source_->GetOutputs().at(0), sink_->GetInputs().at(0), hub_);
    EXPECT_NE(Output2FILE::Drain().find("Failed to cast"), std::string::npos);
    EXPECT_FALSE(sink_->GetInputs().at(0)->IsConnected());
    looper.Start();
    EXPECT_NE(Output2FILE::Drain().find("Cannot run as sink or source is null"), std::string::npos);
    looper.Stop();
    EXPECT_EQ(source_->calls.load(), 0);
}
