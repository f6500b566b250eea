/*
 * Builds connections by offering each source and sink pair to the typed connectors in registration
 * order, keeps the resulting loopers in connection order, and fans each pipeline request out to
 * them and then to the elements recorded at connect time. Elements are held weakly, in a vector
 * that keeps first-connect order and an owner-ordered set that detects repeats; both are pruned by
 * the same expiry test. Every request that stops threads tells each affected connection first and
 * joins afterwards.
 */
#include "engine/ConnectionManager.h"

#include "core/PathContainer.h"
#include "core/VideoFrame.h"
#include "engine/AudioFrame.h"
#include "engine/KeyPointContainer.h"
#include "engine/TypedConnector.h"

#include <algorithm>
#include <iterator>

ConnectionManager::ConnectionManager(boost::shared_ptr<ControlAndStatus> context)
    : context_(std::move(context))
{
    // Registration order is the order Connect tries the connectors in, and the first that accepts
    // both pads wins.
    RegisterConnectors();
}

ConnectionManager::~ConnectionManager()
{
    // Every connection thread is joined before DisconnectAll destroys the connections.
    StopAll();
    DisconnectAll();
}

template <typename T>
void ConnectionManager::AddConnector(std::string type_name)
{
    connectors_.push_back(
        boost::shared_ptr<TypedConnectorInterface>(new TypedConnector<T>(std::move(type_name), context_)));
}

void ConnectionManager::RegisterConnectors()
{
    AddConnector<VideoFrame>("TwoDimentionalData");
    AddConnector<KeyPointContainer>("Keypoint");
    AddConnector<PathContainer>("Path");
    AddConnector<AudioFrame>("Audio");
}

std::string ConnectionManager::Connect(boost::shared_ptr<SourceBase> source, boost::shared_ptr<SinkBase> sink,
                                       bool* success, boost::shared_ptr<ElementBase> source_element,
                                       boost::shared_ptr<ElementBase> sink_element)
{
    // Both elements are recorded even when the connect is refused or fails; RecordElement skips a
    // null element.
    RecordElement(source_element);
    RecordElement(sink_element);
    // Cleared first, so every return below reports failure except the one after a connection is
    // made.
    if (success)
        *success = false;
    // A null pad is not refused here; it goes on to the connectors.
    if ((source && source->IsHeld()) || (sink && sink->IsHeld()))
        return "A port is connected";
    for (const boost::shared_ptr<TypedConnectorInterface>& connector : connectors_) {
        // A connector that does not handle the pads returns a null connection, and the next one is
        // tried.
        boost::shared_ptr<LooperInterface> connection = connector->Connect(source, sink);
        if (!connection)
            continue;
        connections_.push_back(connection);
        if (success)
            *success = true;
        return "Connected Source : " + source->pad_name.Get() + " of " + source->owner_element_id.Get() +
               " To " + sink->pad_name.Get() + " of " + sink->owner_element_id.Get() + " of type " +
               connector->GetTypeName();
    }
    return "Could not connect";
}

void ConnectionManager::RecordElement(const boost::shared_ptr<ElementBase>& element)
{
    // A gone element's record keeps its own control block, so a new one never matches it.
    if (!element || !recorded_.insert(element).second)
        return;
    elements_.push_back(element);
    // Pruning runs only once the list grows past twice its size after the last prune plus 16: with
    // 10 kept, the 37th record triggers it, so the cost of pruning is spread over many connects.
    if (elements_.size() > 2 * kept_elements_ + 16)
        PruneElements();
}

void ConnectionManager::PruneElements()
{
    const auto gone = [](const ElementRecord& record) { return record.expired(); };
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), gone), elements_.end());
    // The set is pruned by the same test, so both containers hold the same records afterwards.
    for (auto it = recorded_.begin(); it != recorded_.end();)
        it = gone(*it) ? recorded_.erase(it) : std::next(it);
    // The new baseline for the growth limit in RecordElement.
    kept_elements_ = elements_.size();
}

std::vector<boost::shared_ptr<ElementBase>> ConnectionManager::LiveElements()
{
    PruneElements();
    std::vector<boost::shared_ptr<ElementBase>> live;
    for (const ElementRecord& record : elements_) {
        if (boost::shared_ptr<ElementBase> element = record.lock())
            live.push_back(element);
    }
    return live;
}

void ConnectionManager::StartAll()
{
    StopConnections();
    PrepareAll();
    // Every connection thread is started before any element's Start is called.
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        connection->Start();
    for (const boost::shared_ptr<ElementBase>& element : LiveElements())
        element->Start();
}

void ConnectionManager::PrepareAll()
{
    // Each connection resets its pads first, then each live element resets, once per element.
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        connection->ResetPads();
    for (const boost::shared_ptr<ElementBase>& element : LiveElements())
        element->Reset();
}

void ConnectionManager::StopConnections()
{
    StopTogether(connections_);
}

void ConnectionManager::StopTogether(const std::vector<boost::shared_ptr<LooperInterface>>& connections)
{
    for (const boost::shared_ptr<LooperInterface>& connection : connections)
        connection->RequestStop();
    for (const boost::shared_ptr<LooperInterface>& connection : connections)
        connection->WaitUntilStopped();
}

void ConnectionManager::StopAll()
{
    // Only a request here; the join in StopConnections waits until the elements have been stopped.
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        connection->RequestStop();
    // Elements end what no interruption reaches (a decode in another process) before the wait.
    for (const boost::shared_ptr<ElementBase>& element : LiveElements())
        element->Stop();
    StopConnections();
}

void ConnectionManager::SetPaused(bool paused)
{
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        connection->Pause(paused);
    for (const boost::shared_ptr<ElementBase>& element : LiveElements())
        element->Pause(paused);
    // Set after every connection and element has been told, so IsPaused changes only once the
    // request has gone out to all of them.
    paused_.Set(paused);
}

void ConnectionManager::StepAll()
{
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        connection->Step();
    for (const boost::shared_ptr<ElementBase>& element : LiveElements())
        element->Step();
    // A step leaves the pipeline paused, whatever its state before.
    paused_.Set(true);
}

void ConnectionManager::LogAll()
{
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        connection->PrintStatus(true);
}

void ConnectionManager::SetLogEverything(bool log_everything)
{
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        connection->SetLogEverything(log_everything);
}

void ConnectionManager::DisconnectAll()
{
    RemoveConnections([](LooperInterface&) { return true; });
    // With no connection left there is nothing to hold, so the paused state is cleared.
    paused_.Set(false);
}

void ConnectionManager::DisconnectElement(std::string element_id)
{
    // The predicate holds element_id by reference, which is safe because RemoveConnections uses it
    // only during this call.
    RemoveConnections([&](LooperInterface& connection) { return connection.Involves(element_id); });
}

void ConnectionManager::DisconnectPair(std::string first_id, std::string second_id)
{
    RemoveConnections([&](LooperInterface& connection) {
        return connection.Involves(first_id) && connection.Involves(second_id);
    });
}

void ConnectionManager::RemoveConnections(const std::function<bool(LooperInterface&)>& matches)
{
    std::vector<boost::shared_ptr<LooperInterface>> kept, removed;
    // One pass splits the list, keeping the relative order of both groups.
    for (const boost::shared_ptr<LooperInterface>& connection : connections_)
        (matches(*connection) ? removed : kept).push_back(connection);
    StopTogether(removed);
    // The manager drops its own references before the loop below, so the copies in removed are the
    // only ones it still holds.
    connections_ = std::move(kept);
    // Destroyed in order, each unmarking its pads as it goes.
    for (boost::shared_ptr<LooperInterface>& connection : removed)
        connection.reset();
}
