/*
 * Tests the bolt-on pads that carry frames or paths between elements. A source pad queues what its
 * element pushes only while it has a peer, and its next push blocks until GetData takes the queued
 * item. A sink pad holds one item passed by a connection and blocks the next PassData until Take.
 * Blocking is shown by running the second push on its own thread and letting a short WaitFor time
 * out, then releasing the thread by taking from the pad. The fixture ties an extra sink to a main
 * sink with FollowMainInput, so the extra one drops or holds items according to the main input and
 * logs each wait once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include <boost/make_shared.hpp>

#include "core/PathContainer.h"
#include "core/VideoFrame.h"
#include "engine/BoltOnSink.h"
#include "engine/BoltOnSource.h"
#include "support/FrameMaker.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using testsupport::WaitFor;

namespace {

using testsupport::NumberedFrame;

}  // namespace

TEST(BoltOnPadsTest, TypeTextFollowsThePayload)
{
    // The type text depends only on the payload template argument, and a source and a sink of the
    // same payload give the same text.
    EXPECT_EQ(BoltOnSource<VideoFrame>().GetTypeName(), "2D Info");
    EXPECT_EQ(BoltOnSink<VideoFrame>().GetTypeName(), "2D Info");
    EXPECT_EQ(BoltOnSource<PathContainer>().GetTypeName(), "Path");
    EXPECT_EQ(BoltOnSink<PathContainer>().GetTypeName(), "Path");
}

TEST(BoltOnPadsTest, PushOnAnUnconnectedSourceDropsAtOnce)
{
    BoltOnSource<VideoFrame> pad;
    // With no peer_element_id set, the pad counts as unconnected, so none of the three pushes
    // queues anything or blocks.
    for (int i = 0; i < 3; ++i)
        pad.Push(NumberedFrame(i));
    EXPECT_EQ(pad.Queued(), 0);
}

TEST(BoltOnPadsTest, PushOnAConnectedSourceWaitsUntilTheItemIsTaken)
{
    BoltOnSource<VideoFrame> pad;
    // Setting a peer id is all that makes the pad count as connected here; no real connection is
    // built.
    pad.peer_element_id.Set("Sink_0");
    pad.Push(NumberedFrame(1));
    // The first push fills the one-item queue and returns at once.
    EXPECT_EQ(pad.Queued(), 1);

    std::atomic<bool> pushed{false};
    std::thread element([&] {
        pad.Push(NumberedFrame(2));
        pushed = true;
    });
    // This 100 ms wait is expected to time out, because the push of item 2 stays blocked while
    // item 1 is still queued.
    EXPECT_FALSE(WaitFor([&] { return pushed.load(); }, std::chrono::milliseconds(100)));
    // Taking item 1 frees the slot, which lets the blocked push of item 2 finish.
    EXPECT_EQ(pad.GetData().data->frame_number, 1);
    ASSERT_TRUE(WaitFor([&] { return pushed.load(); }));
    element.join();
    EXPECT_EQ(pad.GetData().data->frame_number, 2);
}

TEST(BoltOnPadsTest, ResetEmptiesTheQueueOfEitherPad)
{
    BoltOnSource<VideoFrame> source;
    source.peer_element_id.Set("Sink_0");
    source.Push(NumberedFrame(1));
    // Reset drops the queued item even though the pad still has a peer.
    source.Reset();
    EXPECT_EQ(source.Queued(), 0);

    BoltOnSink<VideoFrame> sink;
    // Unlike the source, the sink queues this item without any peer being set.
    sink.PassData(NumberedFrame(1));
    sink.Reset();
    EXPECT_EQ(sink.Queued(), 0);
}

TEST(BoltOnPadsTest, SinkBuffersOneItemAndHoldsTheConnectionBack)
{
    BoltOnSink<VideoFrame> sink;
    sink.PassData(NumberedFrame(1));
    std::atomic<bool> passed{false};
    std::thread connection([&] {
        sink.PassData(NumberedFrame(2));
        passed = true;
    });
    // The second PassData blocks while item 1 is held, so the connection thread is held back.
    EXPECT_FALSE(WaitFor([&] { return passed.load(); }, std::chrono::milliseconds(100)));
    EXPECT_EQ(sink.Take().data->frame_number, 1);
    ASSERT_TRUE(WaitFor([&] { return passed.load(); }));
    connection.join();
    EXPECT_EQ(sink.Take().data->frame_number, 2);
}

TEST(BoltOnPadsTest, IgnoringSinkDropsEverythingWithoutBlocking)
{
    BoltOnSink<VideoFrame> sink;
    // While ignoring, each PassData returns without queuing, so five calls cost no waiting;
    // turning ignore off brings back one-item buffering.
    sink.SetIgnore(true);
    for (int i = 0; i < 5; ++i)
        sink.PassData(NumberedFrame(i));
    EXPECT_EQ(sink.Queued(), 0);
    sink.SetIgnore(false);
    sink.PassData(NumberedFrame(9));
    EXPECT_EQ(sink.Queued(), 1);
}

// An extra input whose element takes its items only while handling its main input.
class FollowingSinkTest : public ::testing::Test {
protected:
    // The owner id and both pad names are set before FollowMainInput, and the log lines checked
    // below quote all three.
    FollowingSinkTest()
    {
        main.pad_name.Set("input");
        extra.pad_name.Set("second input");
        extra.owner_element_id.Set("Overlay_0");
        extra.FollowMainInput(main);
    }

    BoltOnSink<VideoFrame> main;
    BoltOnSink<VideoFrame> extra;
};

TEST_F(FollowingSinkTest, WhileTheMainInputIsUnconnectedItemsAreDroppedAndThatIsSaidOnce)
{
    const std::string waiting = "Overlay_0: waiting for \"input\" to be connected; what arrives on \"second "
                                "input\" is dropped until then";
    LogCapture log;
    for (int i = 0; i < 5; ++i)
        extra.PassData(NumberedFrame(i));
    EXPECT_EQ(extra.Queued(), 0);
    // Five dropped items produce one warning line, not five.
    EXPECT_EQ(log.LinesWith("[WARNING]"), 1);
    EXPECT_EQ(log.LinesWith(waiting), 1) << log.Text();

    // Once the main input has a peer, the extra pad queues again.
    main.peer_element_id.Set("Camera_0");
    extra.PassData(NumberedFrame(7));
    EXPECT_EQ(extra.Queued(), 1);

    // Gone again: what waited is dropped too, and the wait is said anew.
    main.peer_element_id.Set("");
    extra.PassData(NumberedFrame(8));
    EXPECT_EQ(extra.Queued(), 0);
    // Losing the peer starts a new wait, so the same warning now appears a second time.
    EXPECT_EQ(log.LinesWith(waiting), 2);
}

TEST_F(FollowingSinkTest, APushWaitingWhenTheMainInputLosesItsConnectionGoesThrough)
{
    main.peer_element_id.Set("Camera_0");
    extra.PassData(NumberedFrame(1));
    std::atomic<bool> passed{false};
    std::thread connection([&] {
        extra.PassData(NumberedFrame(2));
        passed = true;
    });
    // The push of item 2 blocks because item 1 still fills the extra pad's slot.
    EXPECT_FALSE(WaitFor([&] { return passed.load(); }, std::chrono::milliseconds(100)));
    // What a connection's removal does to the pad it fed.
    main.peer_element_id.Set("");
    // Emitting disconnected releases the blocked push even though nobody took item 1.
    main.disconnected();
    EXPECT_TRUE(WaitFor([&] { return passed.load(); }));
    connection.join();
}

// The feed waits while the element takes nothing for want of frames on its main input; a
// long wait is said once, naming the main input and the feed.
TEST_F(FollowingSinkTest, AFeedWaitingForTheMainInputSaysOnceWhatItWaitsFor)
{
    main.peer_element_id.Set("Camera_0");
    extra.peer_element_id.Set("Tee_0");
    extra.PassData(NumberedFrame(1));
    LogCapture log;
    std::atomic<bool> passed{false};
    std::thread connection([&] {
        extra.PassData(NumberedFrame(2));
        passed = true;
    });
    // The warning names Tee_0 as the feed whose items are held until a frame reaches the main
    // input.
    EXPECT_TRUE(WaitFor([&] {
        return log.Contains("Overlay_0: waiting for a frame on \"input\"; what Tee_0 sends to \"second "
                            "input\" is held until then");
    }));
    EXPECT_EQ(extra.Take().data->frame_number, 1);
    EXPECT_TRUE(WaitFor([&] { return passed.load(); }));
    connection.join();
    EXPECT_EQ(extra.Take().data->frame_number, 2);
    // Only one warning appears, however long the feed waited.
    EXPECT_EQ(log.LinesWith("[WARNING]"), 1) << log.Text();
}
