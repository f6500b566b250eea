/*
 * Builds a rig around one element. The element gets an id, then each video input gets a test
 * pattern generator and each video output a FakeSink, all added to the tester's own table and
 * connected through its own manager. Run starts everything and polls the element's pad frame
 * counters. It then stops the rig, logs the counts, disconnects and clears the table, in that
 * order, so counts are read from stopped pads.
 */
#include "control/ElementTester.h"

#include "control/ElementIdMaker.h"
#include "control/TestPaternGenerator.h"
#include "core/ControlAndStatus.h"
#include "core/FILELog.h"
#include "core/SharedGUI.h"
#include "core/VideoFrame.h"
#include "engine/ElementBase.h"
#include "engine/FakeSink.h"

#include <boost/chrono.hpp>
#include <boost/thread/thread.hpp>

#include <algorithm>

ElementTester::ElementTester(boost::shared_ptr<ControlAndStatus> context,
                             boost::shared_ptr<ElementBase> element)
    : ControlBaseClass("ElementTester"), context_(context), element_(std::move(element)), manager_(context),
      table_(manager_)
{
    FILE_LOG(logDEBUG) << "Testing element : " << element_->GetType();
    // The element is named before ConnectUp, so it already has its id when the rig's connections
    // are made.
    element_->SetId(ElementIdMaker(&table_).MakeUniqueId(element_->GetType()));
    ConnectUp();
}

ElementTester::~ElementTester() = default;

void ElementTester::ConnectUp()
{
    FILE_LOG(logDEBUG) << "Connecting up sinks";
    ConnectSinks();
    FILE_LOG(logDEBUG) << "Connecting up Sources";
    ConnectSources();
}

void ElementTester::AddToRig(const boost::shared_ptr<ElementBase>& rig_element, const std::string& base_name)
{
    // The rig's base names are no catalogue names, so no id meets the element under test's.
    rig_element->SetId(ElementIdMaker(&table_).MakeUniqueId(base_name));
    table_.AddElement(rig_element);
}

void ElementTester::ConnectSinks()
{
    for (const boost::shared_ptr<SinkBase>& input : element_->GetInputs()) {
        const std::string type = input->GetTypeName();
        FILE_LOG(logDEBUG) << "Found sink of type " << type;
        // Pads of any other type get no partner and stay unconnected, so FramesFlowed counts them
        // as passed.
        if (type != VideoFrame::GetTypeName())
            continue;
        boost::shared_ptr<TestPaternGenerator> pattern(new TestPaternGenerator(context_));
        AddToRig(pattern, "Test Pattern");
        // The generator's first output feeds this input. front() needs the generator to have at
        // least one output.
        manager_.Connect(pattern->GetOutputs().front(), input, nullptr, boost::shared_ptr<ElementBase>(),
                         boost::shared_ptr<ElementBase>());
        FILE_LOG(logDEBUG) << "Connected to test pattern";
    }
}

void ElementTester::ConnectSources()
{
    for (const boost::shared_ptr<SourceBase>& output : element_->GetOutputs()) {
        const std::string type = output->GetTypeName();
        FILE_LOG(logDEBUG) << "Found souce of type " << type;
        if (type != VideoFrame::GetTypeName())
            continue;
        boost::shared_ptr<FakeSink<VideoFrame>> sink(new FakeSink<VideoFrame>(context_));
        AddToRig(sink, "Fake Sink");
        // The element's output drives the sink's first input.
        manager_.Connect(output, sink->GetInputs().front(), nullptr, boost::shared_ptr<ElementBase>(),
                         boost::shared_ptr<ElementBase>());
        FILE_LOG(logDEBUG) << "Connected to fake sink";
    }
}

void ElementTester::Run()
{
    // The GUI is told, when the context and a GUI exist, before anything starts.
    if (SharedGUI* shared_gui = context_ ? context_->GetSharedGUI() : nullptr)
        emit shared_gui->UpdateGUIFromBackend();
    manager_.StartAll();
    // On past the second until frames flow, so that the counts logged tell whether they do
    // however busy the machine; an element that passes none is given up on.
    const auto start = boost::chrono::steady_clock::now();
    boost::this_thread::sleep_until(start + boost::chrono::seconds(1));
    // Polled every 10 ms. For example, frames reaching every pad at 1.3 s end the wait at the next
    // poll; frames that never arrive end it 60 s after start.
    while (!FramesFlowed() && boost::chrono::steady_clock::now() < start + boost::chrono::seconds(60))
        boost::this_thread::sleep_for(boost::chrono::milliseconds(10));
    // Stopping first keeps the counts from moving while they are logged; disconnecting comes
    // before the table drops the rig elements.
    manager_.StopAll();
    LogFrameCounts();
    manager_.DisconnectAll();
    table_.Clear();
}

bool ElementTester::FramesFlowed() const
{
    const auto inputs = element_->GetInputs();
    const auto outputs = element_->GetOutputs();
    // An unconnected pad counts as passed, so it never holds up the wait.
    const auto counted = [](const auto& pad) { return !pad->IsConnected() || pad->frame_count.Get() > 0; };
    const bool fed =
        std::any_of(inputs.begin(), inputs.end(), [](const auto& pad) { return pad->IsConnected(); });
    // For example, two connected inputs at 5 and 0 frames give false, and an element with no
    // connected input gives true at once.
    return !fed || (std::all_of(inputs.begin(), inputs.end(), counted) &&
                    std::all_of(outputs.begin(), outputs.end(), counted));
}

void ElementTester::LogFrameCounts() const
{
    for (const boost::shared_ptr<SinkBase>& input : element_->GetInputs()) {
        if (input->IsConnected())
            LogFrameCount(*input);
    }
    for (const boost::shared_ptr<SourceBase>& output : element_->GetOutputs()) {
        if (output->IsConnected())
            LogFrameCount(*output);
    }
}

void ElementTester::LogFrameCount(PadBase& pad)
{
    FILE_LOG(logDEBUG) << "Frame count of " << pad.pad_name.Get() << " : " << pad.frame_count.Get();
}
