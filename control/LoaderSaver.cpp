/*
 * Answers the context's save, load, list and delete signals with pipeline files. Saving writes
 * every element the commander lists as XML, with its settings and connections. It refuses content
 * a later load could not read and counts what it had to leave out in left_out_. Loading reads the
 * file within a byte bound and clears the editor. Three passes then make elements, set their
 * settings and connect their pads; the first two share a list of made ids aligned with the file's
 * entries. TrySave and TryLoad turn failures into a logged false.
 */
#include "control/LoaderSaver.h"

#include "control/ElementTable.h"
#include "control/NodeEditorInterface.h"
#include "control/PipelineFileReader.h"
#include "control/PipelineFiles.h"
#include "control/PowerCommanderTop.h"
#include "core/ControlAndStatus.h"
#include "core/CustomException.h"
#include "core/FILELog.h"
#include "core/NodeControls.h"
#include "core/QtUtilities.h"
#include "core/StorableText.h"
#include "core/Utilities.h"
#include "engine/ElementBase.h"

#include <QXmlStreamWriter>

#include <functional>
#include <initializer_list>
#include <set>
#include <unordered_set>
#include <unistd.h>

namespace {

// A file of many bad entries would otherwise cost a log line each.
constexpr int kLoggedFailures = 10;

// Logs the first few failures of one kind and counts the rest for one closing line at the
// same level.
class FailureLog {
public:
    explicit FailureLog(const char* what, TLogLevel level = logERROR) : what_(what), level_(level) {}
    ~FailureLog()
    {
        // For example, 13 noted failures log ten lines one by one, then "3 more …" here.
        if (count_ > kLoggedFailures)
            FILE_LOG(level_) << count_ - kLoggedFailures << " more " << what_;
    }
    // Whether this failure is among those logged one by one.
    bool Note() { return ++count_ <= kLoggedFailures; }

private:
    const char* what_;
    TLogLevel level_;
    int count_ = 0;
};

void WriteAttribute(QXmlStreamWriter& writer, const char* name, const std::string& value)
{
    writer.writeAttribute(QLatin1String(name), ToQString(value));
}

bool AllStorable(std::initializer_list<const std::string*> texts)
{
    // An empty list counts as storable.
    for (const std::string* text : texts)
        if (!IsStorableText(*text))
            return false;
    return true;
}

// Names the pipeline whose file could not be read, and why.
[[noreturn]] void ThrowUnread(const std::string& name, const FileOutcome& outcome)
{
    // Too large a file names the byte bound; every other problem takes the outcome's own
    // description.
    if (outcome.problem == FileProblem::kTooLarge)
        throw CustomException("Could not read pipeline " + name + " : its file is larger than " +
                              std::to_string(kMaxPipelineFileBytes) + " bytes, more than a load reads");
    throw CustomException("Could not read pipeline " + name + " : " + outcome.Describe());
}

// Throws, naming the file, unless the reader took its text.
void RequireRead(const std::string& name, PipelineFileReader::Outcome outcome,
                 const PipelineFileReader& reader)
{
    switch (outcome) {
    case PipelineFileReader::Outcome::kRead:
        return;
    case PipelineFileReader::Outcome::kRefused:
        throw CustomException("Refused pipeline " + name + " : " + reader.Reason());
    case PipelineFileReader::Outcome::kMalformed:
        break;
    }
    // kMalformed, and any outcome the switch does not name, ends here.
    throw CustomException("Not a pipeline file : " + name);
}

template <typename Pads>
bool HasPad(const Pads& pads, const std::string& name)
{
    for (const auto& pad : pads)
        if (pad->pad_name.Get() == name)
            return true;
    return false;
}

// Runs a store operation for a caller that cannot take an exception.
bool Try(const char* what, const std::string& name, const std::function<void()>& operation) noexcept
{
    // Exceptions derived from std::exception log their text, others a bare line. Either way false
    // is returned and nothing leaves the function.
    try {
        operation();
        return true;
    } catch (const std::exception& error) {
        FILE_LOG(logERROR) << "Could not " << what << " pipeline " << name << " : " << error.what();
    } catch (...) {
        FILE_LOG(logERROR) << "Could not " << what << " pipeline " << name;
    }
    return false;
}

}  // namespace

LoaderSaver::LoaderSaver(NodeEditorInterface* editor, boost::shared_ptr<ControlAndStatus> context)
    : editor_(editor), context_(std::move(context))
{
    // Each slot captures this; the connections it returns are kept in connections_.
    connections_.emplace_back(context_->save_signal.connect([this](const std::string& name) { Save(name); }));
    connections_.emplace_back(context_->load_signal.connect([this](const std::string& name) { Load(name); }));
    connections_.emplace_back(context_->list_signal.connect([this] { return GetSavedFiles(); }));
    connections_.emplace_back(
        context_->delete_signal.connect([this](const std::string& name) { Delete(name); }));
}

LoaderSaver::~LoaderSaver() = default;

PowerCommanderTop& LoaderSaver::Commander()
{
    // Looked up anew on each call; when there is none, the call throws instead of handing back a
    // null.
    PowerCommanderTop* commander = context_->GetCommander();
    if (!commander)
        throw CustomException("The pipeline store has no commander");
    return *commander;
}

void LoaderSaver::Save(const std::string& name)
{
    const std::string path = PipelineFilePath(name);
    const QByteArray content = WritePipeline();
    // Checked before the write, so content too large or unreadable never reaches the disk, and any
    // earlier file of that name stays as it was.
    RequireLoadable(name, content);
    FILE_LOG(logDEBUG) << "Writing to file";
    FileOutcome why;
    if (!WriteFileReplacing(path, content, &why)) {
        // The reason once: the exception logs itself too.
        FILE_LOG(logERROR) << "Failed to write to file " << name << " : " << why.Describe();
        throw CustomException("Could not save pipeline " + name);
    }
    // The rest is kept, but the save did not keep everything.
    if (left_out_ > 0)
        throw CustomException("Saved pipeline " + name + " without " + std::to_string(left_out_) +
                              " elements or settings whose text a pipeline file cannot hold");
    FILE_LOG(logINFO) << "Written to file " << name;
}

QByteArray LoaderSaver::WritePipeline()
{
    // Written as text and encoded once: a writer on bytes encodes and appends each token.
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeDTD(QLatin1String("<!DOCTYPE XML>"));
    writer.writeStartElement(QLatin1String("top"));
    // Reset on every write, so the count covers this save only.
    left_out_ = 0;
    AddAllElements(writer);
    writer.writeEndDocument();
    // The writer's formatting breaks the line before its first token too.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return text.toUtf8();
}

void LoaderSaver::RequireLoadable(const std::string& name, const QByteArray& content)
{
    if (content.size() > kMaxPipelineFileBytes)
        throw CustomException("Refused to save pipeline " + name + " : its file would be larger than " +
                              std::to_string(kMaxPipelineFileBytes) + " bytes, more than a load reads");
    PipelineFileReader reader;
    // The same reader type a load uses checks the new bytes. An empty Reason gives way to a
    // general clause, so the message never ends in nothing.
    if (reader.CheckBounds(content) != PipelineFileReader::Outcome::kRead)
        throw CustomException(
            "Refused to save pipeline " + name + " : its file would not load, as " +
            (reader.Reason().empty() ? std::string("it would not be read") : reader.Reason()));
}

void LoaderSaver::AddAllElements(QXmlStreamWriter& writer)
{
    // Static, so the reference handed on for an element without connections stays valid; one empty
    // vector serves every such element.
    static const std::vector<ConnectionRecord> kNoConnections;
    const ConnectionsByElement connections = Commander().GetElementTable()->GetConnectionsByElement();
    // Elements are written in the order GetElementIds gives them.
    for (const std::string& id : Commander().GetElementIds()) {
        const auto found = connections.find(id);
        AddElement(id, found == connections.end() ? kNoConnections : found->second, writer);
    }
}

void LoaderSaver::AddElement(const std::string& id, const std::vector<ConnectionRecord>& connections,
                             QXmlStreamWriter& writer)
{
    boost::shared_ptr<ElementBase> element = Commander().GetElement(id);
    const std::string type = element->GetType();
    // Checked before any token is written, so a left-out element leaves no partial Element tag.
    if (!IsStorableName(id) || !IsStorableText(type)) {
        FILE_LOG(logERROR) << "Could not save element " << id << " : its id or type cannot be held in a file";
        ++left_out_;
        return;
    }
    writer.writeStartElement(QLatin1String("Element"));
    WriteAttribute(writer, "id", id);
    WriteAttribute(writer, "type", type);
    AddSettings(*element, writer);
    AddConnections(connections, writer);
    writer.writeEndElement();
}

void LoaderSaver::AddSettings(ElementBase& element, QXmlStreamWriter& writer)
{
    for (const ParameterItem* live : element.settings.GetLiveItems()) {
        const ParameterItem& item = *live;
        const std::string value = element.settings.GetValueAsString(item.name);
        // All three texts are checked before the empty element starts, so a refused setting writes
        // nothing at all.
        if (!AllStorable({&item.name, &value, &item.descriptor})) {
            FILE_LOG(logERROR) << "Could not save setting " << item.name << " of element " << element.GetId()
                               << " : its text cannot be held in a file";
            ++left_out_;
            continue;
        }
        writer.writeEmptyElement(QLatin1String("Settings"));
        WriteAttribute(writer, "name", item.name);
        WriteAttribute(writer, "value", value);
        WriteAttribute(writer, "extra", item.descriptor);
    }
}

void LoaderSaver::AddConnections(const std::vector<ConnectionRecord>& connections, QXmlStreamWriter& writer)
{
    for (const ConnectionRecord& record : connections) {
        if (!AllStorable(
                {&record.sink_element, &record.source_element, &record.sink_name, &record.source_name}))
            continue;  // the element at its other end was left out, and counted
        writer.writeEmptyElement(QLatin1String("Connection"));
        WriteAttribute(writer, "sink_element", record.sink_element);
        WriteAttribute(writer, "source_element", record.source_element);
        WriteAttribute(writer, "sink_name", record.sink_name);
        WriteAttribute(writer, "source_name", record.source_name);
    }
}

void LoaderSaver::Load(const std::string& name)
{
    const std::string path = PipelineFilePath(name);
    Commander();  // without one nothing could be rebuilt: refuse before reading
    PipelineFileReader reader;
    {
        QByteArray content;
        FileOutcome why;
        if (!ReadFileBounded(path, kMaxPipelineFileBytes, content, &why))
            ThrowUnread(name, why);
        RequireRead(name, reader.Read(content), reader);
    }
    const std::vector<PipelineEntry>& entries = reader.Entries();
    try {
        // This and every later step run inside the try, so any failure logs one line and is
        // rethrown unchanged.
        context_->GetSharedControl<NodeControls>("")->clear_editor_signal();
        // LoadElements runs first, as the argument; its ids line up index by index with entries.
        LoadSettings(entries, LoadElements(entries), path);
        LoadConnections(entries, path);
        // editor_ may be null, and then no editor is updated.
        if (editor_)
            editor_->UpdateFromBackend();
    } catch (...) {
        FILE_LOG(logERROR) << "Failed to load";
        throw;
    }
}

std::vector<std::string> LoaderSaver::LoadElements(const std::vector<PipelineEntry>& entries)
{
    PowerCommanderTop& commander = Commander();
    // Every existing element goes first, so a load replaces the pipeline rather than adding to it.
    commander.Clear();
    const ElementTable& table = *commander.GetElementTable();
    FailureLog skipped_log("elements of the file were skipped");
    // Types that could not be made: a camera that cannot be opened takes a tenth of a
    // second to find out, which a file of thousands would repeat.
    std::unordered_set<std::string> unmade_types;
    std::vector<std::string> made_ids;
    made_ids.reserve(entries.size());
    for (const PipelineEntry& entry : entries) {
        std::string made;
        // A type already in unmade_types gets no further MakeElement call unless the entry's id
        // already exists. For example, three entries of an unmakeable type cost one call, not
        // three.
        if (!unmade_types.count(entry.type) || table.Exists(entry.id))
            made = commander.MakeElement(entry.type, entry.id);
        // An empty reply, or one naming no element in the table, counts as skipped.
        const bool skipped = made.empty() || !table.Exists(made);
        // Within a load only a type, never the element cap, fails an id that a file can hold.
        if (skipped && IsStorableName(entry.id))
            unmade_types.insert(entry.type);
        if (skipped && skipped_log.Note())
            FILE_LOG(logERROR) << "Skipped element " << entry.id << " of type " << entry.type;
        // An empty string keeps the vector aligned with entries, so LoadSettings skips by index.
        made_ids.push_back(skipped ? std::string() : made);
    }
    return made_ids;
}

void LoaderSaver::LoadSettings(const std::vector<PipelineEntry>& entries,
                               const std::vector<std::string>& made_ids, const std::string& path)
{
    PowerCommanderTop& commander = Commander();
    FailureLog refused_log("settings of the file could not be set");
    // Each entry's settings go to the element made for it, which an entry without an id
    // names only by its made id.
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // at() checks the index, though both vectors have one slot per entry by construction.
        const std::string& id = made_ids.at(index);
        if (id.empty())
            continue;
        ParameterContainer& settings = commander.GetElement(id)->settings;
        for (const auto& setting : entries[index].settings) {
            const SettingOutcome outcome = settings.SetValueWithinList(setting.first, setting.second);
            // Note runs only for a failure, because a set outcome short-circuits first; failures
            // after the tenth are counted but not logged.
            if (outcome.IsSet() || !refused_log.Note())
                continue;
            // A refused value gets the outcome's own message with the element and file appended;
            // any other failure gets a plain line.
            if (outcome.IsRefused())
                FILE_LOG(logERROR) << outcome.Message(" of element " + id + " in the pipeline file " + path);
            else
                FILE_LOG(logERROR) << "Could not set " << setting.first << " of element " << id;
        }
    }
}

void LoaderSaver::LoadConnections(const std::vector<PipelineEntry>& entries, const std::string& path)
{
    PowerCommanderTop& commander = Commander();
    const ElementTable& table = *commander.GetElementTable();
    // The links made below start from a stopped pipeline with no connections.
    commander.Stop();
    commander.DisconnectAllElements();
    FailureLog dropped_log("connections of the file name pads their elements lack", logWARNING);
    // A link is listed under both its elements: its second listing would say the same again.
    std::set<std::string> named_missing;
    for (const PipelineEntry& entry : entries) {
        for (const ConnectionRecord& link : entry.connections) {
            // An absent element would cost a logged exception for each of its listings.
            if (!table.Exists(link.source_element) || !table.Exists(link.sink_element))
                continue;
            const std::string missing = MissingPads(link);
            if (!missing.empty()) {
                // The four names joined by newlines identify the link, so its second listing finds
                // the key and is not logged again.
                const std::string key = link.source_element + '\n' + link.source_name + '\n' +
                                        link.sink_element + '\n' + link.sink_name;
                if (named_missing.insert(key).second && dropped_log.Note())
                    FILE_LOG(logWARNING)
                        << "Dropped a connection of the pipeline file " << path << " : " << missing;
                continue;
            }
            // Whatever ConnectPads reports is logged at debug level only; a refused link does not
            // stop the loop.
            const std::string reply = commander.ConnectPads(link.source_element, link.source_name,
                                                            link.sink_element, link.sink_name);
            FILE_LOG(logDEBUG) << reply;
        }
    }
}

std::string LoaderSaver::MissingPads(const ConnectionRecord& link)
{
    PowerCommanderTop& commander = Commander();
    std::vector<std::string> missing;
    // Each side is checked on its own so both can be named. For example, both missing gives
    // "element A has no output pad "x", and element B has no input pad "y"".
    if (!HasPad(commander.GetElement(link.source_element)->GetOutputs(), link.source_name))
        missing.push_back("element " + link.source_element + " has no output pad \"" + link.source_name +
                          "\"");
    if (!HasPad(commander.GetElement(link.sink_element)->GetInputs(), link.sink_name))
        missing.push_back("element " + link.sink_element + " has no input pad \"" + link.sink_name + "\"");
    return missing.empty()       ? std::string()
           : missing.size() == 1 ? missing[0]
                                 : missing[0] + ", and " + missing[1];
}

bool LoaderSaver::TrySave(const std::string& name) noexcept
{
    // name is captured by reference, which holds because Try runs the operation before returning.
    return Try("save", name, [&] { Save(name); });
}

bool LoaderSaver::TryLoad(const std::string& name) noexcept
{
    return Try("load", name, [&] { Load(name); });
}

void LoaderSaver::Delete(const std::string& name)
{
    const std::string path = PipelineFilePath(name);
    // A link may have been put there to have something else taken away.
    if (IsSymbolicLink(path))
        throw CustomException("Refused to delete through a link : " + name);
    // unlink, not remove: a folder of that name is never taken away.
    const int code = ::unlink(path.c_str());
    // Any nonzero result throws, so a missing file is reported as a failed delete.
    if (code != 0) {
        FILE_LOG(logDEBUG) << "Error during the deletion: " << code << "\n";
        throw CustomException("Could not delete pipeline " + name);
    }
    FILE_LOG(logDEBUG) << "File was successfully deleted\n";
}

std::vector<std::string> LoaderSaver::GetSavedFiles()
{
    std::vector<std::string> names;
    // Each XML file of the settings directory is listed by its name without folder or extension.
    for (const std::string& file : ListFilesWithExtension(ControlAndStatus::GetSettingsDirectory(), "xml"))
        names.push_back(RemoveExtension(GetFileName(file)));
    return names;
}
