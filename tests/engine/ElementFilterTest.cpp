/*
 * Tests the filter, output and input element bases with small test elements. RecordingFilter logs
 * each hook it gets into a mutex-guarded list, so the tests can check the order FirstItem,
 * SettingsChanged, Process. EdgeFilter and PairedFilter throw cv::Exception to show how a refused
 * frame is handled. That covers the log line, the empty frame sent on in its place, the paired
 * path pads and the preview. Most tests call PassData on the test thread, as a connection would.
 * Two tests use a second thread to show that a full output queue holds the upstream caller back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <opencv2/imgproc.hpp>

#include "core/ControlAndStatus.h"
#include "core/PathContainer.h"
#include "core/VideoFrame.h"
#include "engine/BoltOnSink.h"
#include "engine/BoltOnSource.h"
#include "engine/ElementFilter.h"
#include "engine/ElementInput.h"
#include "engine/ElementOutput.h"
#include "engine/FakeSink.h"
#include "support/FrameMaker.h"
#include "support/LogCapture.h"
#include "support/PadHarness.h"
#include "support/TestSupport.h"

using testsupport::WaitFor;

namespace {

// Makes a single-channel 8-bit frame filled with 10. cv::Mat takes rows before columns, so the
// default is 6 rows by 8 columns. After RecordingFilter adds 1, the pixel the tests check reads
// 11.
PassableItem<VideoFrame> MakeFrame(std::int64_t number, int width = 8, int height = 6)
{
    return testsupport::MakeFrame(cv::Mat(height, width, CV_8UC1, cv::Scalar(10)), number);
}

// Records its hooks and adds 1 to every pixel in place.
class RecordingFilter : public ElementFilter<VideoFrame> {
public:
    explicit RecordingFilter(boost::shared_ptr<ControlAndStatus> hub) : ElementFilter<VideoFrame>(hub) {}

    void FirstItem(PassableItem<VideoFrame> item) override { Record("first " + Number(item)); }
    void SettingsChanged() override { Record("settings"); }
    // Records the call before any throw, so a failed Process still shows up in Calls. The image is
    // changed in place, so the item handed on shares its pixels with the caller's.
    PassableItem<VideoFrame> Process(PassableItem<VideoFrame> item) override
    {
        Record("process " + Number(item));
        // exchange clears the flag as it reads it, so arming it makes exactly one call throw. That
        // call throws before the pixels are touched.
        if (throw_next.exchange(false))
            throw std::runtime_error("process failed");
        item.data->image += 1;
        // With return_invalid set, the pixels are still changed but an empty item goes on.
        return return_invalid ? PassableItem<VideoFrame>() : item;
    }

    std::vector<std::string> Calls()
    {
        boost::lock_guard<boost::mutex> lock(calls_mutex_);
        return calls_;
    }
    // Counts the items waiting in the filter's output queue for GetData.
    int Queued() { return output_queue.Count(); }
    PreviewControls& Preview() { return preview_controls; }
    // A non-empty peer id on the output pad is what makes the filter queue its results. Without
    // it, UnconnectedOutputProcessesAndQueuesNothing shows results are dropped.
    void ConnectOutput() { Source<VideoFrame>::peer_element_id.Set("downstream"); }

    // Atomic because a test may arm it while a connection thread is inside Process.
    std::atomic<bool> throw_next{false};
    bool return_invalid = false;

private:
    static std::string Number(const PassableItem<VideoFrame>& item)
    {
        return std::to_string(item.data->frame_number);
    }
    void Record(const std::string& call)
    {
        boost::lock_guard<boost::mutex> lock(calls_mutex_);
        calls_.push_back(call);
    }

    // PassData may run on another thread while the test reads Calls, as in
    // FullOutputQueueHoldsTheUpstreamBack.
    boost::mutex calls_mutex_;  // guards calls_
    std::vector<std::string> calls_;
};

// Edge detection, which OpenCV does on 8-bit frames only; it refuses empty ones too.
class EdgeFilter : public ElementFilter<VideoFrame> {
public:
    explicit EdgeFilter(boost::shared_ptr<ControlAndStatus> hub) : ElementFilter<VideoFrame>(hub) {}
    // Both refusals raise cv::Exception. CV_Assert throws on an empty image, and Canny throws on
    // any depth other than 8-bit.
    PassableItem<VideoFrame> Process(PassableItem<VideoFrame> item) override
    {
        CV_Assert(!item.data->image.empty());
        // Works in place with low and high thresholds of 10 and 20, so a sharp step in brightness
        // lights a line of pixels.
        cv::Canny(item.data->image, item.data->image, 10.0, 20.0);
        return item;
    }
    PreviewControls& Preview() { return preview_controls; }
};

// Takes one container per frame on "Path In" and sends one on "Path Output", as elements
// that pair a frame with paths do; refuses frames at the chosen step.
class PairedFilter : public ElementFilter<VideoFrame> {
public:
    // Picks the step of Process at which the frame is refused. Never lets every frame through.
    enum class Refuse { Never, BeforeItsPads, AfterTaking, AfterSending };

    explicit PairedFilter(boost::shared_ptr<ControlAndStatus> hub) : ElementFilter<VideoFrame>(hub)
    {
        AddInput(MakeUnownedPtr<Sink<PathContainer>>(&paths_in), "Path In");
        AddOutput(MakeUnownedPtr<Source<PathContainer>>(&paths_out), "Path Output");
    }
    // The order is take the pair, send it on, then hand the frame back. Each RefuseAt sits between
    // two steps, so a test can refuse a frame with its pair untouched, taken but not sent, or
    // already sent.
    PassableItem<VideoFrame> Process(PassableItem<VideoFrame> item) override
    {
        RefuseAt(Refuse::BeforeItsPads);
        PassableItem<PathContainer> paths = paths_in.Take();
        RefuseAt(Refuse::AfterTaking);
        paths_out.Push(paths);
        RefuseAt(Refuse::AfterSending);
        return item;
    }

    Refuse refuse = Refuse::Never;
    BoltOnSink<PathContainer> paths_in;
    BoltOnSource<PathContainer> paths_out;

private:
    // CV_Error throws cv::Exception, the same kind OpenCV raises, so the base class treats it as a
    // refused frame.
    void RefuseAt(Refuse step) const
    {
        if (refuse == step)
            CV_Error(cv::Error::StsBadArg, "refused");
    }
};

// A single default record is enough to tell a forwarded set (size 1) from the empty set sent for a
// refused frame (size 0).
PassableItem<PathContainer> OnePath()
{
    auto paths = boost::make_shared<PathContainer>();
    paths->records.resize(1);
    return PassableItem<PathContainer>(paths);
}

class CountingOutput : public ElementOutput<VideoFrame> {
public:
    explicit CountingOutput(boost::shared_ptr<ControlAndStatus> hub) : ElementOutput<VideoFrame>(hub) {}
    // The condition is evaluated before either branch, so made_ is already incremented when
    // MakeFrame reads it. Calls 1, 2 and 3 give frame 1, an invalid item, and frame 3.
    PassableItem<VideoFrame> MakeData() override
    {
        // Every other call has nothing to give.
        return (made_++ % 2 == 0) ? MakeFrame(made_) : PassableItem<VideoFrame>();
    }

private:
    int made_ = 0;
};

class CollectingInput : public ElementInput<VideoFrame> {
public:
    explicit CollectingInput(boost::shared_ptr<ControlAndStatus> hub) : ElementInput<VideoFrame>(hub) {}
    // Not locked; only used from the test thread.
    void ConsumeData(PassableItem<VideoFrame> item) override { consumed.push_back(item.data->frame_number); }
    std::vector<std::int64_t> consumed;
};

class ElementFilterTest : public ::testing::Test {
protected:
    // A fresh hub per test, so settings and flags never carry over between tests.
    boost::shared_ptr<ControlAndStatus> hub = boost::make_shared<ControlAndStatus>();
};

}  // namespace

TEST_F(ElementFilterTest, PadsAndPreviewSettingAreRegistered)
{
    RecordingFilter filter(hub);
    ASSERT_EQ(filter.GetInputs().size(), 1u);
    ASSERT_EQ(filter.GetOutputs().size(), 1u);
    EXPECT_EQ(filter.GetInputs()[0]->pad_name.Get(), "input");
    EXPECT_EQ(filter.GetOutputs()[0]->pad_name.Get(), "output");
    EXPECT_EQ(filter.GetInputs()[0]->GetTypeName(), "2D Info");
    // The filter is its own input and output pad, so the lookup by name returns the filter itself.
    EXPECT_EQ(filter.GetInputByName("input").get(), static_cast<SinkBase*>(&filter));
    EXPECT_EQ(filter.GetOutputByName("output").get(), static_cast<SourceBase*>(&filter));
    EXPECT_EQ(filter.settings.FindItem("_preview_controls").descriptor, "");
}

TEST_F(ElementFilterTest, HooksRunInOrderAndSettingsOnlyAfterAChange)
{
    RecordingFilter filter(hub);
    filter.PassData(MakeFrame(1));
    filter.PassData(MakeFrame(2));
    filter.settings_changed_flag.Set(true);
    filter.PassData(MakeFrame(3));
    // FirstItem and one SettingsChanged come before the first Process even with the flag unset.
    // After that, SettingsChanged runs only once the flag is set, and the flag is cleared again.
    EXPECT_EQ(filter.Calls(), (std::vector<std::string>{"first 1", "settings", "process 1", "process 2",
                                                        "settings", "process 3"}));
    EXPECT_FALSE(filter.settings_changed_flag.Get());
}

TEST_F(ElementFilterTest, UnconnectedOutputProcessesAndQueuesNothing)
{
    RecordingFilter filter(hub);
    for (int i = 1; i <= 3; ++i)
        filter.PassData(MakeFrame(i));
    EXPECT_EQ(filter.Queued(), 0);
    // 5 = first, settings and three process calls. Processing still runs when nothing is
    // connected.
    EXPECT_EQ(filter.Calls().size(), 5u);
}

TEST_F(ElementFilterTest, ConnectedOutputQueuesTheProcessedPayload)
{
    RecordingFilter filter(hub);
    filter.ConnectOutput();
    PassableItem<VideoFrame> item = MakeFrame(7);
    filter.PassData(item);
    PassableItem<VideoFrame> out = filter.GetData();
    EXPECT_EQ(out.data, item.data);  // shared, not copied
    EXPECT_EQ(out.data->image.at<uchar>(0, 0), 11);
}

// The output queue holds one item. The second PassData blocks after processing until the first
// item is taken.
TEST_F(ElementFilterTest, FullOutputQueueHoldsTheUpstreamBack)
{
    RecordingFilter filter(hub);
    filter.ConnectOutput();
    filter.PassData(MakeFrame(1));

    std::atomic<bool> second_done{false};
    std::thread upstream([&] {
        filter.PassData(MakeFrame(2));
        second_done = true;
    });
    // Processing happens at once; only the hand-over waits.
    ASSERT_TRUE(WaitFor([&] { return filter.Calls().size() == 4u; }));
    // Still blocked after 100 ms, because the queue is full.
    EXPECT_FALSE(WaitFor([&] { return second_done.load(); }, std::chrono::milliseconds(100)));

    // Taking frame 1 frees the slot, so the blocked hand-over of frame 2 completes.
    EXPECT_EQ(filter.GetData().data->frame_number, 1);
    ASSERT_TRUE(WaitFor([&] { return second_done.load(); }));
    upstream.join();
    EXPECT_EQ(filter.GetData().data->frame_number, 2);
}

TEST_F(ElementFilterTest, QueuedItemSurvivesAPadReset)
{
    RecordingFilter filter(hub);
    filter.ConnectOutput();
    filter.PassData(MakeFrame(5));
    // Resets the source pad, the sink pad and the element in turn. The queued frame must survive
    // all three.
    static_cast<Source<VideoFrame>&>(filter).Reset();
    static_cast<Sink<VideoFrame>&>(filter).Reset();
    static_cast<ElementBase&>(filter).Reset();
    EXPECT_EQ(filter.GetData().data->frame_number, 5);
}

// The processed item is lost; an empty frame goes on in its place.
TEST_F(ElementFilterTest, ThrowingProcessLosesTheItemAndKeepsTheFlags)
{
    RecordingFilter filter(hub);
    filter.ConnectOutput();
    filter.throw_next = true;
    EXPECT_THROW(filter.PassData(MakeFrame(1)), std::runtime_error);
    // The exception reaches the caller, and an empty frame is queued in place of the lost one.
    ASSERT_EQ(filter.Queued(), 1);
    EXPECT_TRUE(filter.GetData().data->image.empty());
    filter.PassData(MakeFrame(2));
    // No second first or settings call: a failed Process does not undo the state those hooks left.
    EXPECT_EQ(filter.Calls(), (std::vector<std::string>{"first 1", "settings", "process 1", "process 2"}));
    // One again: the empty frame was taken at the earlier GetData, and frame 2 has been queued
    // since.
    EXPECT_EQ(filter.Queued(), 1);
}

// The connection drops a frame that OpenCV refuses without a word: the element names the
// frame's type once, and stays quiet about empty frames (a file not read).
TEST_F(ElementFilterTest, FramesOpenCvRefusesAreNamedOnceATypeWithTheElement)
{
    EdgeFilter filter(hub);
    filter.SetId("Edges_0");
    LogCapture log;
    // CV_16UC4 appears three times but must be logged once. CV_8UC1 is the only type Canny
    // accepts.
    for (int type : {CV_16UC4, CV_16UC4, CV_8UC1, CV_32FC2, CV_16UC4}) {
        PassableItem<VideoFrame> frame = testsupport::MakeFrame(cv::Mat(6, 8, type, cv::Scalar::all(1)));
        if (type == CV_8UC1)
            EXPECT_NO_THROW(filter.PassData(frame));
        else
            EXPECT_THROW(filter.PassData(frame), cv::Exception) << type;
    }
    // An empty frame is refused by CV_Assert, but the element writes no line for it.
    EXPECT_THROW(filter.PassData(testsupport::MakeFrame()), cv::Exception);
    std::vector<std::string> refusals;
    for (const std::string& line : log.Messages()) {
        if (line.find("cannot work on") != std::string::npos)
            refusals.push_back(line.substr(0, line.find(':')));
    }
    EXPECT_EQ(refusals, (std::vector<std::string>{"Edges_0 cannot work on frames of type CV_16UC4",
                                                  "Edges_0 cannot work on frames of type CV_32FC2"}));
}

// A refused frame still answers whoever is paired with it: its pair on the extra input is
// taken, the extra output that had nothing for it gets an empty set, and the main output an
// empty frame of the same number and time, so branches that meet again stay in step.
TEST_F(ElementFilterTest, RefusedFrameIsAnsweredOnEveryOutputAndTakesItsPair)
{
    const struct {
        const char* name;
        PairedFilter::Refuse at;
        // 0 when the refusal came before the pair was sent, so the element sends an empty set. 1
        // when the pair had already gone out.
        std::size_t records_sent;
    } cases[] = {
        {"before its pads", PairedFilter::Refuse::BeforeItsPads, 0},
        {"after taking its pair", PairedFilter::Refuse::AfterTaking, 0},
        {"after sending its paths", PairedFilter::Refuse::AfterSending, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PairedFilter filter(hub);
        testsupport::PadHarness<> pads(filter);
        // Both extra pads get peer ids, so the element treats them as connected and answers on
        // them.
        filter.paths_in.peer_element_id.Set("Paths_0");
        filter.paths_out.peer_element_id.Set("Drawer_0");
        // The pair is queued before its frame, so Take has something to return.
        filter.paths_in.PassData(OnePath());
        filter.refuse = c.at;
        // Frame 7 at time 0.5. The answer checked below must carry both values.
        EXPECT_THROW(pads.Push(testsupport::MakeFrame(cv::Mat(6, 8, CV_8UC1), 7, 0.5)), cv::Exception);

        const PassableItem<VideoFrame> answer = pads.AnswerToRefusal();
        ASSERT_TRUE(answer.IsValid()) << "no frame went on in place of the refused one";
        EXPECT_TRUE(answer.data->image.empty());
        EXPECT_EQ(7, answer.data->frame_number);
        EXPECT_EQ(0.5, answer.data->time);
        // The pair is taken even when the refusal comes before Process reached Take. Otherwise the
        // next frame would get this frame's pair.
        ASSERT_EQ(0, filter.paths_in.Queued()) << "its pair was left for the next frame";
        ASSERT_EQ(1, filter.paths_out.Queued());
        EXPECT_EQ(c.records_sent, filter.paths_out.GetData().data->records.size());

        // The next frame goes through as usual, with the next pair.
        filter.refuse = PairedFilter::Refuse::Never;
        filter.paths_in.PassData(OnePath());
        // Frame 8 passes with a fresh pair, which shows the pads are back in step.
        EXPECT_EQ(8, pads.Pass(testsupport::MakeFrame(cv::Mat(6, 8, CV_8UC1), 8)).data->frame_number);
        ASSERT_EQ(1, filter.paths_out.Queued());
        EXPECT_EQ(1u, filter.paths_out.GetData().data->records.size());
    }
}

TEST_F(ElementFilterTest, RequestedPreviewIsRescaledAndResizesTheNode)
{
    RecordingFilter filter(hub);
    filter.Preview().RequestPreview(32);
    // A 64 by 48 frame with a requested width of 32 scales to 32 by 24, keeping the 4:3 shape.
    filter.PassData(MakeFrame(1, 64, 48));
    ASSERT_TRUE(WaitFor([&] { return filter.Preview().IsImageReady(); }));
    boost::shared_ptr<QImage> image = filter.Preview().GetImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 32);
    EXPECT_EQ(image->height(), 24);
    // The preview size changed from none, so the node asks for a new layout.
    EXPECT_TRUE(filter.layout_update_requested.Get());

    // Same size again: no further layout update.
    filter.layout_update_requested.Set(false);
    filter.Preview().RequestPreview(32);
    filter.PassData(MakeFrame(2, 64, 48));
    ASSERT_TRUE(WaitFor([&] { return filter.Preview().IsImageReady(); }));
    EXPECT_FALSE(filter.layout_update_requested.Get());
}

// The preview of a refused frame is blank, not the result of the frame before it.
TEST_F(ElementFilterTest, RefusedFrameBlanksThePreview)
{
    EdgeFilter filter(hub);
    // Counts the pixels that are not black in the current preview, or returns -1 if there is no
    // image.
    const auto lit_pixels = [&filter] {
        EXPECT_TRUE(WaitFor([&] { return filter.Preview().IsImageReady(); }));
        boost::shared_ptr<QImage> image = filter.Preview().GetImage();
        int lit = 0;
        for (int y = 0; image && y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x)
                lit += image->pixel(x, y) == qRgb(0, 0, 0) ? 0 : 1;
        }
        return image ? lit : -1;
    };
    // The left half is 0 and the right half is 200. Canny lights pixels along the step at column
    // 16, so the first preview is not blank.
    cv::Mat step(24, 32, CV_8UC1, cv::Scalar(0));
    step.colRange(16, 32).setTo(200);
    filter.Preview().RequestPreview(32);
    filter.PassData(testsupport::MakeFrame(step));
    EXPECT_GT(lit_pixels(), 0);

    filter.Preview().RequestPreview(32);
    // A two-channel float frame is refused by Canny.
    EXPECT_THROW(filter.PassData(testsupport::MakeFrame(cv::Mat(48, 64, CV_32FC2, cv::Scalar::all(1)))),
                 cv::Exception);
    // All black, not the lit edges of the frame before.
    EXPECT_EQ(lit_pixels(), 0);
    // The size reported is the refused frame's, 64 by 48, not the earlier 32 by 24.
    EXPECT_EQ(filter.Preview().GetImageSize(), cv::Size(64, 48));
}

TEST_F(ElementFilterTest, InvalidResultOffersNoPreview)
{
    RecordingFilter filter(hub);
    filter.return_invalid = true;
    filter.Preview().RequestPreview(32);
    filter.PassData(MakeFrame(1, 64, 48));
    // An invalid result leaves the request pending, and nothing changes the layout.
    EXPECT_TRUE(filter.Preview().IsPreviewWanted());
    EXPECT_FALSE(filter.layout_update_requested.Get());
}

TEST_F(ElementFilterTest, OutputElementMakesItemsOnDemand)
{
    CountingOutput output(hub);
    ASSERT_EQ(output.GetOutputs().size(), 1u);
    EXPECT_TRUE(output.GetInputs().empty());
    EXPECT_EQ(output.GetOutputs()[0]->pad_name.Get(), "output");
    EXPECT_TRUE(output.GetData().IsValid());
    // The second call is the odd one out in CountingOutput's alternation, so it is invalid.
    EXPECT_FALSE(output.GetData().IsValid());
    EXPECT_TRUE(output.GetData().IsValid());
}

TEST_F(ElementFilterTest, InputElementConsumesAndFakeSinkDrops)
{
    CollectingInput input(hub);
    ASSERT_EQ(input.GetInputs().size(), 1u);
    EXPECT_EQ(input.GetInputs()[0]->pad_name.Get(), "input");
    input.PassData(MakeFrame(3));
    input.PassData(MakeFrame(4));
    EXPECT_EQ(input.consumed, (std::vector<std::int64_t>{3, 4}));

    FakeSink<VideoFrame> sink(hub);
    ASSERT_EQ(sink.GetInputs().size(), 1u);
    EXPECT_EQ(sink.GetInputs()[0]->pad_name.Get(), "input");
    PassableItem<VideoFrame> item = MakeFrame(1);
    sink.PassData(item);
    // The test's copy is the only owner left, so FakeSink kept no reference.
    EXPECT_EQ(item.data.use_count(), 1);  // nothing kept
}
