/*
 * Exercises element description, the test-pattern generator, the element tester rig and the
 * scanner that tests registered makers. Each test gets a fresh ControlAndStatus hub, a catalogue
 * of user-registered makers built on it and a scoped home directory. The fixture's helpers look
 * makers up by name, build elements from them and register a chosen subset for the scanner.
 * Captured log lines are the main evidence: the free helpers cut out the lines between two
 * messages and read a pad's frame count from its "Frame count of" line. The interruption tests run
 * the tester or scanner on a boost::thread and interrupt it once a log line shows the run is under
 * way.
 */
#include "control/ElementScanner.h"

#include "control/ElementRegistry.h"
#include "control/ElementTester.h"
#include "control/TestPaternGenerator.h"
#include "control/UserRegisteredTypes.h"
#include "core/ControlAndStatus.h"
#include "core/Utilities.h"
#include "engine/ElementBase.h"
#include "engine/ElementFilter.h"
#include "support/TestSupport.h"
#include "support/LogCapture.h"

#include <boost/chrono.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using testsupport::WaitFor;

namespace {

// Members are initialised in declaration order, so hub_ exists before catalogue_ is built from it.
class ElementScannerTest : public ::testing::Test {
protected:
    ElementScannerTest() : hub_(boost::make_shared<ControlAndStatus>()), catalogue_(hub_) {}

    // Linear search by exact name; returns null when no maker matches, so Make must only be given
    // a name the catalogue has, since it calls through the result directly.
    boost::shared_ptr<ElementMakerInterface> Maker(const std::string& name) const
    {
        for (const boost::shared_ptr<ElementMakerInterface>& maker : catalogue_.GetMakers()) {
            if (maker->GetName() == name)
                return maker;
        }
        return nullptr;
    }

    boost::shared_ptr<ElementBase> Make(const std::string& name) const { return Maker(name)->Make(); }

    // Registers only the named makers, in the given order.
    void RegisterOnly(const std::vector<std::string>& names) const
    {
        ElementMakerList makers;
        for (const std::string& name : names)
            makers.push_back(Maker(name));
        // The scanner tests call this before TestAllElements so the scan sees only these makers,
        // in this order.
        SetElementRegistry(makers);
    }

    static PassableItem<VideoFrame> MakeFrameOnNewThread(TestPaternGenerator& pattern)
    {
        // A new thread starts the generator's sequence afresh.
        PassableItem<VideoFrame> item;
        // The lambda captures item and pattern by reference; joining before returning keeps both
        // alive while the thread uses them.
        boost::thread thread([&] { item = pattern.MakeData(); });
        thread.join();
        return item;
    }

    testsupport::ScopedHome home_;
    boost::shared_ptr<ControlAndStatus> hub_;
    UserRegisteredTypes catalogue_;
};

// Returns the messages from the first occurrence of first through the first later occurrence of
// last, inclusive. If last is absent the slice runs to the end; if first is absent the result is
// empty. Example: {a, x, b, y} with first x and last y gives {x, b, y}.
std::vector<std::string> Between(const std::vector<std::string>& messages, const std::string& first,
                                 const std::string& last)
{
    auto begin = std::find(messages.begin(), messages.end(), first);
    auto end = std::find(begin, messages.end(), last);
    return std::vector<std::string>(begin, end == messages.end() ? end : end + 1);
}

// Returns the number after the first line beginning with "Frame count of <pad> : ", or -1 when
// there is none. rfind(prefix, 0) == 0 is a prefix test, and std::stoll throws if the text after
// the prefix does not start with a number.
long long FrameCount(const std::vector<std::string>& messages, const std::string& pad)
{
    const std::string prefix = "Frame count of " + pad + " : ";
    for (const std::string& message : messages) {
        if (message.rfind(prefix, 0) == 0)
            return std::stoll(message.substr(prefix.size()));
    }
    return -1;
}

}  // namespace

// Pads come inputs first, then outputs, each group in the element's own order.
TEST_F(ElementScannerTest, DescribesInputsThenOutputs)
{
    const ElementDescription description = ElementScanner::DescribeElement(Make("Path Drawer"));
    EXPECT_EQ(description.name, "Path Drawer");
    // Asserting the size first keeps the index loop below from reading past the pads.
    ASSERT_EQ(description.pads.size(), 4u);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"input", true}, {"Path In", true}, {"output", false}, {"Path out", false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(description.pads[i].name, expected[i].first);
        EXPECT_EQ(description.pads[i].is_input, expected[i].second);
    }
    EXPECT_EQ(description.GetPad("Path In").type, "Path");
    EXPECT_EQ(description.GetPad("output").type, "2D Info");
    EXPECT_FALSE(description.GetPad("output").is_input);
}

// GetPad matches names exactly, so case and plural matter, even for the empty name. A miss gives a
// default PadDescription with empty name and type and is_input false.
TEST_F(ElementScannerTest, UnknownPadGivesEmptyDescription)
{
    const ElementDescription description = ElementScanner::DescribeElement(Make("Blur"));
    for (const char* name : {"Input", "inputs", ""}) {
        const PadDescription pad = description.GetPad(name);
        EXPECT_EQ(pad.name, "");
        EXPECT_EQ(pad.type, "");
        EXPECT_FALSE(pad.is_input);
    }
}

TEST_F(ElementScannerTest, PatternSettingsAndDefaultFrame)
{
    TestPaternGenerator pattern(hub_);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"_width", "1920"}, {"_height", "1080"}, {"_mode", "0"}, {"_greyscale", "0"}};
    std::vector<std::pair<std::string, std::string>> pairs = pattern.settings.GetNameValuePairs();
    // After the two "_setting_name" items of every configurable object.
    ASSERT_EQ(pairs.size(), 2u + 2u + expected.size() + 1u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pairs[4 + i], expected[i]);
    EXPECT_EQ(pairs.back().first, "_colour");
    EXPECT_EQ(pattern.settings.FindItem("_mode").descriptor, "items=[noise][solid colour]");
    EXPECT_EQ(pattern.settings.FindItem("_width").descriptor, "min=1, max=4000");

    // With the default settings the frame is 1920 by 1080 with three 8-bit channels.
    const PassableItem<VideoFrame> item = pattern.MakeData();
    ASSERT_TRUE(item.IsValid());
    EXPECT_EQ(item.data->image.cols, 1920);
    EXPECT_EQ(item.data->image.rows, 1080);
    EXPECT_EQ(item.data->image.type(), CV_8UC3);
}

TEST_F(ElementScannerTest, SolidColourFillsEveryPixel)
{
    TestPaternGenerator pattern(hub_);
    // Mode "1" selects "solid colour", the second entry in the mode descriptor. Only the first
    // three of the four colour values appear in the three-channel pixels.
    pattern.settings.SetValue("_mode", "1", "");
    pattern.settings.SetValue("_colour", "[255, 0, 0, 0]", "");
    pattern.settings.SetValue("_width", "5", "");
    pattern.settings.SetValue("_height", "3", "");
    const cv::Mat image = pattern.MakeData().data->image;
    // cv::Size takes width then height, so (5, 3) means 5 columns and 3 rows.
    ASSERT_EQ(image.size(), cv::Size(5, 3));
    for (int row = 0; row < image.rows; ++row) {
        for (int column = 0; column < image.cols; ++column)
            EXPECT_EQ(image.at<cv::Vec3b>(row, column), cv::Vec3b(255, 0, 0));
    }
}

TEST_F(ElementScannerTest, NoiseFillsColumnByColumnFromTheGenerator)
{
    TestPaternGenerator pattern(hub_);
    pattern.settings.SetValue("_width", "2", "");
    pattern.settings.SetValue("_height", "2", "");
    std::vector<std::uint32_t> numbers;
    // The four numbers are drawn on one fresh thread and the frame is made on another. Because the
    // sequence restarts per thread, both see the same four values.
    boost::thread draw([&] {
        for (int i = 0; i < 4; ++i)
            numbers.push_back(XorShiftRandom());
    });
    draw.join();
    const cv::Mat image = MakeFrameOnNewThread(pattern).data->image;
    // Column 0 top to bottom, then column 1; bytes are bits 0-7, 16-23, 8-15.
    const cv::Point order[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t n = numbers[i];
        // Worked example: n = 0x00AABBCC gives the pixel (0xCC, 0xAA, 0xBB).
        EXPECT_EQ(image.at<cv::Vec3b>(order[i]), cv::Vec3b(n & 0xFF, (n >> 16) & 0xFF, (n >> 8) & 0xFF)) << i;
    }
}

TEST_F(ElementScannerTest, SmallestAndGreyPatterns)
{
    TestPaternGenerator pattern(hub_);
    pattern.settings.SetValue("_width", "1", "");
    pattern.settings.SetValue("_height", "1", "");
    EXPECT_EQ(pattern.MakeData().data->image.size(), cv::Size(1, 1));
    // Greyscale switches to one 8-bit channel. The height of 1 set above still holds, so the grey
    // frame is 7 by 1.
    pattern.settings.SetValue("_greyscale", "1", "");
    pattern.settings.SetValue("_width", "7", "");
    const cv::Mat grey = pattern.MakeData().data->image;
    EXPECT_EQ(grey.type(), CV_8UC1);
    EXPECT_EQ(grey.size(), cv::Size(7, 1));
}

// The rig's elements have ids, so its connections count as connected and frames
// really pass through the element under test.
TEST_F(ElementScannerTest, TesterRunsFramesThroughAFilter)
{
    LogCapture log;
    boost::shared_ptr<ElementBase> blur = Make("Blur");
    {
        // Construction alone wires the rig: the element gets an id, and its first input and first
        // output connect to a test pattern and a fake sink.
        ElementTester tester(hub_, blur);
        EXPECT_EQ(blur->GetId(), "Blur_0");
        EXPECT_TRUE(blur->GetInputs().front()->IsConnected());
        EXPECT_EQ(blur->GetInputs().front()->peer_element_id.Get(), "Test Pattern_0");
        EXPECT_EQ(blur->GetOutputs().front()->peer_element_id.Get(), "Fake Sink_0");
        // Run disconnects both pads before returning.
        tester.Run();
        EXPECT_FALSE(blur->GetInputs().front()->IsConnected());
        EXPECT_FALSE(blur->GetOutputs().front()->IsConnected());
    }
    // Checked after the tester's scope has ended, so the frame counters outlive the rig.
    EXPECT_GT(blur->GetInputs().front()->frame_count.Get(), 0);
    EXPECT_GT(blur->GetOutputs().front()->frame_count.Get(), 0);

    const std::vector<std::string> expected = {"Testing element : Blur",     "Connecting up sinks",
                                               "Found sink of type 2D Info", "Connected to test pattern",
                                               "Connecting up Sources",      "Found souce of type 2D Info",
                                               "Connected to fake sink"};
    const std::vector<std::string> messages = log.Messages();
    // Between isolates the wiring messages, so other log lines do not matter, but within that span
    // the wording and order must match exactly.
    const std::vector<std::string> run = Between(messages, expected.front(), expected.back());
    EXPECT_EQ(run, expected);
    // The logged frame counts must equal the pads' own counters after the run.
    EXPECT_EQ(FrameCount(messages, "input"), blur->GetInputs().front()->frame_count.Get());
    EXPECT_EQ(FrameCount(messages, "output"), blur->GetOutputs().front()->frame_count.Get());
}

// As a machine too busy to pass a frame within the run's first second would show it.
class SlowFirstFrame : public ElementFilter<VideoFrame> {
public:
    explicit SlowFirstFrame(boost::shared_ptr<ControlAndStatus> context) : ElementFilter<VideoFrame>(context)
    {
        SetType("Slow");
    }

    // Sleeps 1500 ms on the first frame only, then passes every frame through unchanged.
    PassableItem<VideoFrame> Process(PassableItem<VideoFrame> item) override
    {
        if (first_) {
            first_ = false;
            boost::this_thread::sleep_for(boost::chrono::milliseconds(1500));
        }
        return item;
    }

private:
    bool first_ = true;  // connection thread only
};

TEST_F(ElementScannerTest, TesterRunsOnUntilFramesFlow)
{
    auto slow = boost::make_shared<SlowFirstFrame>(hub_);
    // The counts can only be positive if Run keeps going past its first second until frames have
    // passed.
    ElementTester(hub_, slow).Run();
    EXPECT_GT(slow->GetInputs().front()->frame_count.Get(), 0);
    EXPECT_GT(slow->GetOutputs().front()->frame_count.Get(), 0);
}

TEST_F(ElementScannerTest, TesterFeedsEveryVideoInputAndLeavesOthers)
{
    LogCapture log;
    boost::shared_ptr<ElementBase> drawer = Make("Path Drawer");
    ElementTester tester(hub_, drawer);
    const std::vector<boost::shared_ptr<SinkBase>> inputs = drawer->GetInputs();
    EXPECT_TRUE(inputs[0]->IsConnected());
    EXPECT_FALSE(inputs[1]->IsConnected());  // "Path In" carries paths, not frames
    EXPECT_TRUE(drawer->GetOutputs()[0]->IsConnected());
    // The second output does not carry video frames, so it stays unconnected, even though the log
    // still reports finding the Path pads.
    EXPECT_FALSE(drawer->GetOutputs()[1]->IsConnected());
    EXPECT_TRUE(log.Contains("Found sink of type Path"));
    EXPECT_TRUE(log.Contains("Found souce of type Path"));

    boost::shared_ptr<ElementBase> pair = Make("Video In Video");
    // Each video input gets a test pattern of its own, and this rig's patterns are numbered from 0
    // again while the first tester is still alive.
    ElementTester second(hub_, pair);
    EXPECT_EQ(pair->GetInputs()[0]->peer_element_id.Get(), "Test Pattern_0");
    EXPECT_EQ(pair->GetInputs()[1]->peer_element_id.Get(), "Test Pattern_1");
}

TEST_F(ElementScannerTest, ElementWithoutPadsRunsAlone)
{
    LogCapture log;
    // A plain ElementBase has no pads, so no sink is found and no frame count is logged, yet Run
    // still completes.
    boost::shared_ptr<ElementBase> bare = boost::make_shared<ElementBase>(hub_);
    bare->SetType("Bare");
    ElementTester tester(hub_, bare);
    tester.Run();
    EXPECT_TRUE(log.Contains("Testing element : Bare"));
    EXPECT_FALSE(log.Contains("Found sink"));
    EXPECT_FALSE(log.Contains("Frame count of"));
}

// An interruption during the run tears the rig down (connections before elements) and
// reaches the caller instead of being swallowed.
TEST_F(ElementScannerTest, InterruptedTesterStopsItsRig)
{
    LogCapture log;
    boost::shared_ptr<ElementBase> blur = Make("Blur");
    bool interrupted = false;
    boost::thread thread([&] {
        try {
            ElementTester tester(hub_, blur);
            tester.Run();
        } catch (const boost::thread_interrupted&) {
            interrupted = true;
        }
    });
    // The rig is up: the interruption reaches the run at its wait at the latest.
    ASSERT_TRUE(WaitFor([&] { return log.Contains("Connected to fake sink"); }));
    // interrupt() takes effect at the thread's next boost interruption point, such as a sleep or a
    // condition wait.
    thread.interrupt();
    thread.join();
    EXPECT_TRUE(interrupted);
    // The disconnected input shows the rig was taken down on the way out, and the missing frame
    // count line shows the run's reporting was skipped.
    EXPECT_FALSE(blur->GetInputs().front()->IsConnected());
    EXPECT_FALSE(log.Contains("Frame count of"));
}

TEST_F(ElementScannerTest, ScannerTestsEachMakerAndSkipsFailures)
{
    // Camera's maker is expected to fail to build here. The scan logs that failure and goes on to
    // the remaining makers in registration order.
    RegisterOnly({"Camera", "Blur", "Main Display"});
    LogCapture log;
    ElementScanner(hub_).TestAllElements();
    const std::vector<std::string> messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Test failed for element : Camera"),
              messages.end());
    const auto blur = std::find(messages.begin(), messages.end(), "Testing element : Blur");
    const auto display = std::find(messages.begin(), messages.end(), "Testing element : Main Display");
    ASSERT_NE(blur, messages.end());
    ASSERT_NE(display, messages.end());
    // Comparing the iterators checks that Blur was tested before Main Display.
    EXPECT_LT(blur, display);
    EXPECT_EQ(*(blur - 1), "");  // an empty DEBUG line opens every element's test
    EXPECT_EQ(*(display - 1), "");
}

TEST_F(ElementScannerTest, InterruptionEndsTheScan)
{
    RegisterOnly({"Blur", "Erosion", "Dilation"});
    LogCapture log;
    bool interrupted = false;
    boost::thread thread([&] {
        try {
            ElementScanner(hub_).TestAllElements();
        } catch (const boost::thread_interrupted&) {
            interrupted = true;
        }
    });
    // Waiting for Blur's opening line means the interruption lands during the first element.
    ASSERT_TRUE(WaitFor([&] { return log.Contains("Testing element : Blur"); }));
    thread.interrupt();
    thread.join();
    EXPECT_TRUE(interrupted);
    EXPECT_FALSE(log.Contains("Test failed for element"));
    // The interruption leaves TestAllElements instead of being logged as a failure, and the later
    // makers are never tried.
    EXPECT_FALSE(log.Contains("Testing element : Erosion"));
}
