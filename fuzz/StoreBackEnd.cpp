/*
 * Keeps one hub, commander and LoaderSaver for the whole fuzz run and checks that a pipeline
 * survives a save and a load. State snapshots every element's id, type and settings, along with
 * all connections. RequireRoundTrip compares the snapshot taken before saving with one taken after
 * loading, and Fail prints both and traps.
 */
#include "StoreBackEnd.h"

#include "FuzzHome.h"

#include "control/ElementTable.h"
#include "control/LoaderSaver.h"
#include "control/PowerCommanderTop.h"
#include "core/ControlAndStatus.h"
#include "engine/ElementBase.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <exception>

StoreBackEnd& StoreBackEnd::Instance()
{
    // Made on the heap and never deleted, so no destructor runs at exit; Enter runs first, so HOME
    // already points at the fuzz folder when the back end is built.
    static StoreBackEnd* const back_end = [] {
        fuzzhome::Enter();
        return new StoreBackEnd;
    }();
    return *back_end;
}

StoreBackEnd::StoreBackEnd()
    : hub_(boost::make_shared<ControlAndStatus>()), commander_(boost::make_shared<PowerCommanderTop>(hub_))
{
    // The hub learns its commander only after both exist, because the commander is built from the
    // hub.
    hub_->SetCommander(commander_);
    store_ = std::make_unique<LoaderSaver>(nullptr, hub_);
}

std::string StoreBackEnd::Folder()
{
    return ControlAndStatus::GetSettingsDirectory();
}

void StoreBackEnd::Reset()
{
    commander_->Clear();
    commander_->Pause(false);
    // Clears the per-user settings folder rather than the home root, so files saved by one input
    // cannot be loaded by the next.
    fuzzhome::Empty(Folder());
}

PipelineState StoreBackEnd::State()
{
    PipelineState state;
    for (const boost::shared_ptr<ElementBase>& element : commander_->GetElementTable()->GetElements())
        state.elements.push_back(
            {element->GetId(), element->GetType(), element->settings.GetNameValuePairs()});
    state.connections = commander_->GetElementTable()->GetAllConnections();
    return state;
}

void StoreBackEnd::RequireRoundTrip(const std::string& name)
{
    const PipelineState kept = State();
    try {
        store_->Save(name);
        commander_->Clear();
        store_->Load(name);
    } catch (const std::exception& error) {
        // A throwing save or load reports whatever the commander holds after the throw as the
        // state found.
        Fail(std::string("The pipeline did not save and load back: ") + error.what(), kept, State());
    }
    if (State() != kept)
        Fail("What was saved did not load back the same", kept, State());
}

void StoreBackEnd::Fail(const std::string& what, const PipelineState& expected, const PipelineState& found)
{
    std::fprintf(stderr, "%s\n--- expected:\n%s--- found:\n%s", what.c_str(), expected.Text().c_str(),
                 found.Text().c_str());
    __builtin_trap();
}
