/*
 * Tests ConnectionManager, which joins an output pad of one element to an input pad of another,
 * refuses pads of different types or pads already taken, and runs start, stop, pause and step
 * requests over the elements it has recorded. The fixture makes a counting source, a pass-through
 * filter and a recording sink on a shared ControlAndStatus hub. Each test makes its manager in its
 * body, so the manager is destroyed first and removes its connections before the elements go. Link
 * is every test's way into Connect, and the message it returns plus the optional success flag are
 * the results checked. Later tests use elements that count hooks and resets or watch stop order,
 * to check how stop and restart are sequenced across the connections' threads.
 */
#include "engine/ConnectionManager.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "support/FrameMaker.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "ConnectionTestElements.h"

using testsupport::WaitFor;

namespace {

// Gives every test a source, a filter and a sink. A test declares its manager
// (and any elements of its own) in its body, so the connections go before the
// elements they point into.
class ConnectionManagerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so home_ and hub_ exist before any element is made
    // on the hub.
    ConnectionManagerTest()
        : hub_(boost::make_shared<ControlAndStatus>()),
          source_(MakeElement<CountingSource>(hub_, "source_0")),
          filter_(MakeElement<PassThrough>(hub_, "filter_0")),
          sink_(MakeElement<RecordingSink>(hub_, "sink_0"))
    {
    }

    // Looks both pads up by name and passes the two elements as well; success is an optional out
    // flag.
    static std::string Link(ConnectionManager& manager, const boost::shared_ptr<ElementBase>& from,
                            const std::string& out_name, const boost::shared_ptr<ElementBase>& to,
                            const std::string& in_name, bool* success = nullptr)
    {
        return manager.Connect(from->GetOutputByName(out_name), to->GetInputByName(in_name), success, from,
                               to);
    }

    static void ExpectConnected(const std::string& message)
    {
        // rfind from position 0 can only match at the start, so this checks the prefix: "Connected
        // Source : output of ..." gives 0, while "Could not connect" gives npos and fails.
        EXPECT_EQ(message.rfind("Connected Source : ", 0), 0u) << message;
    }

    // source_0 -> sink_0
    void LinkSourceToSink(ConnectionManager& manager)
    {
        ExpectConnected(Link(manager, source_, "output", sink_, "input"));
    }

    // source_0 -> filter_0 -> sink_0
    void LinkChain(ConnectionManager& manager)
    {
        ExpectConnected(Link(manager, source_, "output", filter_, "input"));
        ExpectConnected(Link(manager, filter_, "output", sink_, "input"));
    }

    testsupport::ScopedHome home_;
    boost::shared_ptr<ControlAndStatus> hub_;
    boost::shared_ptr<CountingSource> source_;
    boost::shared_ptr<PassThrough> filter_;
    boost::shared_ptr<RecordingSink> sink_;
};

}  // namespace

TEST_F(ConnectionManagerTest, ConnectNamesThePadsAndThePayloadType)
{
    auto video_out = MakeElement<PassThrough>(hub_, "Blur_0");
    auto video_in = MakeElement<PassThrough>(hub_, "Threshold_0");
    auto path_a = MakeElement<PathPadsElement>(hub_, "Contours_0");
    auto path_b = MakeElement<PathPadsElement>(hub_, "DrawPath_0");
    ConnectionManager manager(hub_);

    bool success = false;
    // The message names the output pad and its element, then the input pad and its element, then
    // the payload type as the manager spells it.
    EXPECT_EQ(Link(manager, video_out, "output", video_in, "input", &success),
              "Connected Source : output of Blur_0 To input of Threshold_0 of type TwoDimentionalData");
    EXPECT_TRUE(success);
    success = false;
    EXPECT_EQ(Link(manager, path_a, "Path Output", path_b, "Path In", &success),
              "Connected Source : Path Output of Contours_0 To Path In of DrawPath_0 of type Path");
    EXPECT_TRUE(success);
    EXPECT_EQ(manager.ConnectionCount(), 2u);
}

TEST_F(ConnectionManagerTest, PadsOfDifferentTypesAreNotConnected)
{
    auto path = MakeElement<PathPadsElement>(hub_, "DrawPath_0");
    ConnectionManager manager(hub_);

    // success starts true so the test shows that a refused Link sets it to false.
    bool success = true;
    EXPECT_EQ(Link(manager, filter_, "output", path, "Path In", &success), "Could not connect");
    EXPECT_FALSE(success);
    // The mismatch is refused in both directions, and neither pad is left marked connected.
    EXPECT_EQ(Link(manager, path, "Path Output", filter_, "input"), "Could not connect");
    EXPECT_EQ(manager.ConnectionCount(), 0u);
    EXPECT_FALSE(filter_->GetOutputByName("output")->IsConnected());
    EXPECT_FALSE(path->GetInputByName("Path In")->IsConnected());
}

TEST_F(ConnectionManagerTest, APadThatIsAlreadyConnectedIsRefused)
{
    auto other_source = MakeElement<CountingSource>(hub_, "source_1");
    auto other_sink = MakeElement<RecordingSink>(hub_, "sink_1");
    ConnectionManager manager(hub_);
    LinkSourceToSink(manager);

    // Each case reuses at least one pad already held by the source_0 to sink_0 link.
    const struct {
        const char* what;
        boost::shared_ptr<ElementBase> from;
        boost::shared_ptr<ElementBase> to;
    } cases[] = {{"taken input", other_source, sink_},
                 {"taken output", source_, other_sink},
                 {"both taken", source_, sink_}};
    for (const auto& c : cases) {
        bool success = true;
        EXPECT_EQ(Link(manager, c.from, "output", c.to, "input", &success), "A port is connected") << c.what;
        EXPECT_FALSE(success) << c.what;
        // Calling again without the flag gives the same message, so the refusal does not depend on
        // the flag being passed.
        EXPECT_EQ(Link(manager, c.from, "output", c.to, "input"), "A port is connected") << c.what;
    }
    EXPECT_EQ(manager.ConnectionCount(), 1u);
    // A refused link leaves the existing peers as they were.
    EXPECT_EQ(sink_->GetInputs().at(0)->peer_element_id.Get(), "source_0");
    EXPECT_EQ(source_->GetOutputs().at(0)->peer_element_id.Get(), "sink_0");
    EXPECT_FALSE(other_source->GetOutputs().at(0)->IsConnected());
    EXPECT_FALSE(other_sink->GetInputs().at(0)->IsConnected());
}

// Connectedness belongs to the pad, whatever ids the elements have.
TEST_F(ConnectionManagerTest, PadsOfElementsWithoutIdsAreConnectedOnce)
{
    auto source = MakeElement<CountingSource>(hub_, "");
    auto sink = MakeElement<RecordingSink>(hub_, "");
    ConnectionManager manager(hub_);
    ExpectConnected(Link(manager, source, "output", sink, "input"));
    // IsHeld is true on both pads after linking and false after DisconnectAll, and the second Link
    // is refused even though both ids are empty.
    EXPECT_TRUE(source->GetOutputs().at(0)->IsHeld());
    EXPECT_TRUE(sink->GetInputs().at(0)->IsHeld());
    EXPECT_EQ(Link(manager, source, "output", sink, "input"), "A port is connected");
    EXPECT_EQ(manager.ConnectionCount(), 1u);
    manager.DisconnectAll();
    EXPECT_FALSE(source->GetOutputs().at(0)->IsHeld());
    EXPECT_FALSE(sink->GetInputs().at(0)->IsHeld());
}

TEST_F(ConnectionManagerTest, DisconnectElementRemovesOnlyItsConnections)
{
    auto second_filter = MakeElement<PassThrough>(hub_, "filter_1");
    ConnectionManager manager(hub_);
    ExpectConnected(Link(manager, source_, "output", filter_, "input"));
    ExpectConnected(Link(manager, filter_, "output", second_filter, "input"));
    ExpectConnected(Link(manager, second_filter, "output", sink_, "input"));
    // Starting first means the removal below works on connections that are running.
    manager.StartAll();

    // Ids are compared exactly, so "Filter_0" matches nothing and all three links stay.
    manager.DisconnectElement("Filter_0");  // ids match exactly
    EXPECT_EQ(manager.ConnectionCount(), 3u);
    // Both links that touch filter_0, as source or as target, go; only second_filter to sink_0 is
    // left.
    manager.DisconnectElement("filter_0");
    EXPECT_EQ(manager.ConnectionCount(), 1u);
    EXPECT_FALSE(source_->GetOutputs().at(0)->IsConnected());
    EXPECT_FALSE(filter_->GetInputs().at(0)->IsConnected());
    EXPECT_FALSE(filter_->GetOutputs().at(0)->IsConnected());
    EXPECT_FALSE(second_filter->GetInputs().at(0)->IsConnected());
    EXPECT_TRUE(second_filter->GetOutputs().at(0)->IsConnected());
    EXPECT_TRUE(sink_->GetInputs().at(0)->IsConnected());
}

TEST_F(ConnectionManagerTest, DisconnectPairRemovesEveryLinkBetweenTheTwoInEitherDirection)
{
    auto other_filter = MakeElement<PassThrough>(hub_, "filter_1");
    auto pa = MakeElement<PathPadsElement>(hub_, "pa");
    auto pb = MakeElement<PathPadsElement>(hub_, "pb");
    ConnectionManager manager(hub_);
    ExpectConnected(Link(manager, filter_, "output", other_filter, "input"));
    ExpectConnected(Link(manager, other_filter, "output", filter_, "input"));
    ExpectConnected(Link(manager, pa, "Path Output", pb, "Path In"));
    ExpectConnected(Link(manager, pb, "Path Output", pa, "Path In"));

    manager.DisconnectPair("filter_0", "pb");  // not joined to each other
    EXPECT_EQ(manager.ConnectionCount(), 4u);
    // The pair is given in the opposite order to the first link, yet both links between them go.
    manager.DisconnectPair("filter_1", "filter_0");
    EXPECT_EQ(manager.ConnectionCount(), 2u);
    EXPECT_FALSE(filter_->GetInputs().at(0)->IsConnected());
    EXPECT_FALSE(filter_->GetOutputs().at(0)->IsConnected());
    // With the same id twice, every connection of pa goes, which here is both links with pb,
    // leaving none.
    manager.DisconnectPair("pa", "pa");  // every connection of that element
    EXPECT_EQ(manager.ConnectionCount(), 0u);
}

// Extra inputs paced by an input listen for its connection going away.
TEST_F(ConnectionManagerTest, RemovingAConnectionTellsTheInputItFed)
{
    SinkBase& input = *sink_->GetInputs().at(0);
    int told = 0;
    bool connected_when_told = true;
    // The scoped_connection detaches the listener when the test ends; the lambda records whether
    // the pad still counted as connected when told.
    boost::signals2::scoped_connection listening = input.disconnected.connect([&] {
        ++told;
        connected_when_told = input.IsConnected();
    });
    ConnectionManager manager(hub_);
    LinkSourceToSink(manager);
    manager.StartAll();
    // Waiting for three frames shows the connection really ran before it is stopped.
    ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= 3; }));
    manager.StopAll();
    manager.StartAll();
    EXPECT_EQ(told, 0) << "stopping is no removal";
    manager.DisconnectPair("source_0", "sink_0");
    EXPECT_EQ(told, 1);
    // The pad is already unconnected when the signal is emitted.
    EXPECT_FALSE(connected_when_told);
}

TEST_F(ConnectionManagerTest, EachElementGetsEachHookOncePerRequestHoweverOftenConnected)
{
    auto path = MakeElement<PathPadsElement>(hub_, "path_0");
    ConnectionManager manager(hub_);
    LinkSourceToSink(manager);
    // Refused, yet the path element is recorded.
    EXPECT_EQ(Link(manager, source_, "output", path, "Path In"), "A port is connected");
    // A thousand disconnect and relink cycles still give each element one hook per request below,
    // so an element is recorded once however often it is linked.
    for (int cycle = 0; cycle < 1000; ++cycle) {
        manager.DisconnectElement("source_0");
        LinkSourceToSink(manager);
    }

    manager.StartAll();
    EXPECT_EQ(source_->hooks.start.load(), 1);
    // The element once plus the pad of its one connection.
    EXPECT_EQ(source_->hooks.reset.load(), 2);
    manager.SetPaused(true);
    EXPECT_EQ(source_->hooks.pause.load(), 1);
    EXPECT_TRUE(manager.IsPaused());
    manager.StepAll();
    EXPECT_EQ(source_->hooks.step.load(), 1);
    manager.StopAll();
    EXPECT_EQ(source_->hooks.stop.load(), 1);
}

// Logs each hook it receives as "hook id" into a list shared with other elements.
class HookLoggingFilter : public PassThrough {
public:
    using PassThrough::PassThrough;
    void Start() override { Note("start"); }
    void Stop() override { Note("stop"); }
    void Pause(bool) override { Note("pause"); }
    void Step() override { Note("step"); }
    // Must be set before any hook runs, since Note dereferences it.
    std::vector<std::string>* log = nullptr;

private:
    // Entries read like "start b".
    void Note(const std::string& hook) { log->push_back(hook + " " + GetId()); }
};

TEST_F(ConnectionManagerTest, HooksFollowTheOrderInWhichElementsWereFirstConnected)
{
    std::vector<std::string> log;
    std::vector<boost::shared_ptr<HookLoggingFilter>> filters;
    for (const char* id : {"a", "b", "c", "gone"}) {
        filters.push_back(MakeElement<HookLoggingFilter>(hub_, id));
        filters.back()->log = &log;
    }
    boost::shared_ptr<HookLoggingFilter> late;  // made once "gone" has gone
    ConnectionManager manager(hub_);
    const auto& a = filters[0];
    const auto& b = filters[1];
    const auto& c = filters[2];
    // First connections give the order b, gone, c, a; once gone is removed and late is added,
    // hooks should run for b, c, a, late.
    ExpectConnected(Link(manager, b, "output", filters[3], "input"));
    ExpectConnected(Link(manager, c, "output", a, "input"));
    ExpectConnected(Link(manager, a, "output", b, "input"));
    manager.DisconnectElement("gone");
    filters.pop_back();
    // An element made after one has gone is recorded afresh, wherever it lives.
    late = MakeElement<HookLoggingFilter>(hub_, "late");
    late->log = &log;
    ExpectConnected(Link(manager, b, "output", late, "input"));

    const struct {
        std::function<void()> request;
        const char* hook;
    } requests[] = {{[&] { manager.StartAll(); }, "start"},
                    {[&] { manager.SetPaused(true); }, "pause"},
                    {[&] { manager.StepAll(); }, "step"},
                    {[&] { manager.StopAll(); }, "stop"}};
    for (const auto& r : requests) {
        log.clear();
        r.request();
        const std::string hook = r.hook;
        // gone never appears, because it was disconnected and dropped before any request.
        const std::vector<std::string> expected = {hook + " b", hook + " c", hook + " a", hook + " late"};
        EXPECT_EQ(log, expected) << hook;
    }
}

TEST_F(ConnectionManagerTest, StartAllOnARunningPipelineStopsEveryThreadBeforeAnyReset)
{
    auto source = MakeElement<QueueSource>(hub_, "queue_source_0");
    ConnectionManager manager(hub_);
    ExpectConnected(Link(manager, source, "output", sink_, "input"));
    manager.StartAll();
    // Waiting until the source's thread is inside MakeData makes the second StartAll hit a running
    // thread.
    ASSERT_TRUE(WaitFor([&] { return source->inside_make_data.load(); }));

    const int resets_before = source->resets.load();
    manager.StartAll();
    EXPECT_GT(source->resets.load(), resets_before);
    // Zero means no reset arrived while a thread was still inside MakeData.
    EXPECT_EQ(source->resets_while_running.load(), 0);
    // Still running after the restart.
    ASSERT_TRUE(WaitFor([&] { return source->inside_make_data.load(); }));
    // One pushed frame reaching the sink shows the restarted thread delivers again.
    source->queue.Push(testsupport::NumberedFrame(0));
    ASSERT_TRUE(WaitFor([&] { return sink_->count.load() == 1; }));
}

// Joined one by one, the connections not yet told would go on working while each join
// waits, so a stop of a long pipeline would grow with the square of its length.
TEST_F(ConnectionManagerTest, EveryConnectionIsToldToStopBeforeAnyIsWaitedFor)
{
    // Each of the six connections leaves the witness from its own output.
    constexpr int kConnections = 6;
    using Manager = std::unique_ptr<ConnectionManager>;
    const struct {
        const char* what;
        std::function<void(Manager&)> stop;
    } cases[] = {{"stop", [](Manager& manager) { manager->StopAll(); }},
                 {"restart", [](Manager& manager) { manager->StartAll(); }},
                 {"disconnect all", [](Manager& manager) { manager->DisconnectAll(); }},
                 {"disconnect the element", [](Manager& manager) { manager->DisconnectElement("witness"); }},
                 {"destruction", [](Manager& manager) { manager.reset(); }}};
    for (const auto& c : cases) {
        auto witness = MakeElement<StopWitness>(hub_, "witness", kConnections);
        std::vector<boost::shared_ptr<RecordingSink>> sinks;
        auto manager = std::make_unique<ConnectionManager>(hub_);
        for (int i = 0; i < kConnections; ++i) {
            sinks.push_back(MakeElement<RecordingSink>(hub_, "sink_" + std::to_string(i)));
            ExpectConnected(Link(*manager, witness, "Output " + std::to_string(i), sinks.back(), "input"));
        }
        manager->StartAll();
        ASSERT_TRUE(WaitFor([&] { return witness->Entered() == kConnections; })) << c.what;
        // The destruction case resets the unique_ptr, so the manager's destructor does the
        // stopping.
        c.stop(manager);
        // With six connections the expected value is five, whichever of the five ways of stopping
        // is used.
        EXPECT_EQ(witness->ToldBeforeTheFirstStopped(), kConnections - 1) << c.what;
    }
}

// Waits inside MakeData, deaf to interruptions as a call into another process is, until its
// Stop hook ends the wait (or a hang guard does).
class DeafSource : public ElementOutput<VideoFrame> {
public:
    using ElementOutput<VideoFrame>::ElementOutput;

    // Waits up to 20 seconds for stopped_, records whether Stop ended the wait, and then throws,
    // so no frame is ever produced.
    PassableItem<VideoFrame> MakeData() override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        inside = true;
        // wait_for with a predicate returns true only if stopped_ was set before the timeout.
        ended_by_stop = changed_.wait_for(lock, std::chrono::seconds(20), [&] { return stopped_; });
        throw std::runtime_error("no frame");
    }

    // Sets the flag under the same mutex as the wait, so the wakeup cannot be missed.
    void Stop() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    std::atomic<bool> inside{false};
    std::atomic<bool> ended_by_stop{false};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
};

// A stop reaches the elements while their connections still run, so one can end work that no
// interruption reaches (a picture's decode in another process) instead of being waited for.
TEST_F(ConnectionManagerTest, AStopReachesTheElementsBeforeTheirConnectionsAreWaitedFor)
{
    auto source = MakeElement<DeafSource>(hub_, "deaf_0");
    ConnectionManager manager(hub_);
    ExpectConnected(Link(manager, source, "output", sink_, "input"));
    manager.StartAll();
    ASSERT_TRUE(WaitFor([&] { return source->inside.load(); }));
    manager.StopAll();
    // True means the Stop hook ran while MakeData was still waiting; had StopAll waited on the
    // thread first, the wait would have run the full 20 seconds and given false.
    EXPECT_TRUE(source->ended_by_stop.load());
}

TEST_F(ConnectionManagerTest, StepAllPausesARunningPipelineAndARestartKeepsItPaused)
{
    ConnectionManager manager(hub_);
    LinkChain(manager);
    manager.StartAll();
    ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= 5; }));

    // A step on a running pipeline leaves it paused.
    manager.StepAll();
    EXPECT_TRUE(manager.IsPaused());
    manager.StopAll();
    manager.StartAll();
    // The pause survives a stop and restart.
    EXPECT_TRUE(manager.IsPaused());
    // Held after the restart: steps move it on, play lets it run freely again.
    manager.StepAll();
    const auto sink_pad = sink_->GetInputs().at(0);
    // The count is read after the first step; the next step should move it on by at least one
    // frame.
    const long long held = sink_pad->frame_count.Get();
    manager.StepAll();
    ASSERT_TRUE(WaitFor([&] { return sink_pad->frame_count.Get() >= held + 1; }));
    manager.SetPaused(false);
    EXPECT_FALSE(manager.IsPaused());
    // Twenty more frames after unpausing show it runs freely again.
    ASSERT_TRUE(WaitFor([&] { return sink_pad->frame_count.Get() >= held + 20; }));
}

TEST_F(ConnectionManagerTest, DisconnectAllEmptiesThePipelineAndClearsThePause)
{
    ConnectionManager manager(hub_);
    LinkSourceToSink(manager);
    manager.StartAll();
    manager.SetPaused(true);
    manager.DisconnectAll();
    EXPECT_EQ(manager.ConnectionCount(), 0u);
    // DisconnectAll also clears the pause.
    EXPECT_FALSE(manager.IsPaused());
    EXPECT_FALSE(sink_->GetInputs().at(0)->IsConnected());
    // The element records stay.
    manager.StartAll();
    // Two starts, the first and this one, show the element records outlived the removed
    // connections.
    EXPECT_EQ(source_->hooks.start.load(), 2);
}

TEST_F(ConnectionManagerTest, DestroyingTheManagerStopsAndRemovesRunningConnections)
{
    {
        ConnectionManager manager(hub_);
        LinkChain(manager);
        manager.StartAll();
        ASSERT_TRUE(WaitFor([&] { return sink_->count.load() >= 5; }));
        // The pipeline is paused when the manager goes out of scope, yet destruction still stops
        // and removes it.
        manager.SetPaused(true);
    }
    EXPECT_FALSE(source_->GetOutputs().at(0)->IsConnected());
    EXPECT_FALSE(sink_->GetInputs().at(0)->IsConnected());
    EXPECT_EQ(source_->hooks.stop.load(), 1);
}

TEST_F(ConnectionManagerTest, LogAllReportsEveryConnection)
{
    ConnectionManager manager(hub_);
    LinkChain(manager);
    LogCapture capture;
    // LogAll writes one "Connection : from->to" line for each connection.
    manager.LogAll();
    const std::string log = capture.Text();
    EXPECT_NE(log.find("Connection : source_0->filter_0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Connection : filter_0->sink_0\n"), std::string::npos) << log;
}
