// The text command language of PowerCommanderTop: one line in, one reply out.
#include "control/PowerCommanderTop.h"

#include "core/ControlAndStatus.h"
#include "core/CustomException.h"
#include "core/FILELog.h"
#include "core/StorableText.h"
#include "core/Utilities.h"
#include "engine/ElementBase.h"

#include <boost/optional.hpp>

namespace {

// As the node panel tells an edit: the signal, and the flag that frame-time code polls.
void TellSettingsChanged(ControlBaseClass& changed)
{
    // Subscribers to the signal run inside this call, before the flag is raised.
    changed.settings_changed_signal();
    changed.settings_changed_flag.Set(true);
}

// Usage and description pairs that CommandHelp prints in this order. Help lists only these, while
// Commands() also answers to words missing here, such as pause, play, log, history and test.
const char* const kHelpLines[][2] = {
    {"start", "Starts the pipeline "},
    {"restart", "Restarts the pipeline "},
    {"stop", "Stops the pipeline"},
    {"clear", "Clears all elements"},
    {"disconnect-all", "Disconnects"},
    {"disconnect [id]", "Disconnects an element"},
    {"save [name to save]", "Saves a pipeline"},
    {"get-saved", "Returns a list of saved files"},
    {"load [name of saved pipeline]", "Loads a pipeline"},
    {"make [element name] [id (optional)]", "Makes an element"},
    {"buildlink [element name or id] ...", "Builds a link of elements"},
    {"connect [id_1] [id_2]", "Connects two elements"},
    {"make-permanent", "Makes an element Permanent"},
    {"list-settings", "Lists available settings"},
    {"set [id] [setting name] [value]", "Sets a setting on an element"},
    {"query [id] [setting name]", "Lists available settings"},
    {"list-elements", "Lists made elements"},
    {"elements", "Lists available elements"},
};

}  // namespace

// The first token is the command word and the rest are its arguments, so "connect a b" runs
// CommandConnect with {"a", "b"}. RunCommand does the lookup, the history and the error handling.
std::string PowerCommanderTop::ParseCommand(const std::string& line)
{
    std::vector<std::string> words = Tokenize(line);
    const std::string command = words.front();
    words.erase(words.begin());
    return RunCommand(command, words);
}

// Only the argument text is tokenized; the command word is matched whole, exactly as given.
std::string PowerCommanderTop::ParseCommandArgs(const std::string& command, const std::string& arguments)
{
    return RunCommand(command, Tokenize(arguments));
}

const std::vector<PowerCommanderTop::Command>& PowerCommanderTop::Commands()
{
    // Built once, on first use, and shared by every instance. Words match by exact equality, so
    // "disconnect" never takes "disconnect-all", whatever their order.
    static const std::vector<Command> commands = {
        {"make", &PowerCommanderTop::CommandMake},
        {"connect", &PowerCommanderTop::CommandConnect},
        {"start", &PowerCommanderTop::CommandStart},
        {"stop", &PowerCommanderTop::CommandStop},
        {"restart", &PowerCommanderTop::CommandRestart},
        {"pause", &PowerCommanderTop::CommandPause},
        {"play", &PowerCommanderTop::CommandPlay},
        {"disconnect-all", &PowerCommanderTop::CommandDisconnectAll},
        {"disconnect", &PowerCommanderTop::CommandDisconnect},
        {"clear", &PowerCommanderTop::CommandClear},
        {"buildlink", &PowerCommanderTop::CommandBuildLink},
        {"list-connections", &PowerCommanderTop::CommandListConnections},
        {"list-elements", &PowerCommanderTop::CommandListElements},
        {"log", &PowerCommanderTop::CommandLog},
        {"log-everything", &PowerCommanderTop::CommandLogEverything},
        {"save", &PowerCommanderTop::CommandSave},
        {"load", &PowerCommanderTop::CommandLoad},
        {"query", &PowerCommanderTop::CommandQuery},
        {"set", &PowerCommanderTop::CommandSet},
        {"list-settings", &PowerCommanderTop::CommandListSettings},
        {"register", &PowerCommanderTop::CommandRegister},
        {"history", &PowerCommanderTop::CommandHistory},
        {"get-saved", &PowerCommanderTop::CommandGetSaved},
        {"help", &PowerCommanderTop::CommandHelp},
        {"elements", &PowerCommanderTop::CommandElements},
        {"test", &PowerCommanderTop::CommandTest},
    };
    return commands;
}

std::string PowerCommanderTop::RunCommand(const std::string& command,
                                          const std::vector<std::string>& arguments)
{
    // The history entry is the command with its arguments joined by single spaces. It is recorded
    // before the lookup, so unknown and failing commands are kept too, and the unrecognised reply
    // quotes it.
    std::string entry = command;
    for (const std::string& argument : arguments)
        entry += " " + argument;
    command_history_.push_back(entry);
    // Keeps at most kHistoryLines entries: the push that makes one too many is followed by
    // dropping the oldest.
    if (command_history_.size() > kHistoryLines)
        command_history_.pop_front();

    std::string reply;
    // Any exception from a handler becomes this one fixed reply, and its own text is not passed
    // on. That includes std::out_of_range from arguments.at(0) when an argument is missing, and a
    // CustomException from CommandSet.
    try {
        bool recognised = false;
        for (const Command& known : Commands()) {
            if (command == known.word) {
                reply = (this->*known.handler)(arguments);
                recognised = true;
                break;
            }
        }
        if (!recognised)
            reply = "Unrecognised command : " + entry + "\n";
    } catch (...) {
        reply = "Error, command failed";
    }
    // Handlers return an empty string for a success with nothing to report. Every other path sets
    // text, so a reply is never empty.
    return reply.empty() ? "Success" : reply;
}

std::string PowerCommanderTop::CommandMake(const Arguments& arguments)
{
    // A second argument is passed on as the wanted id; with one argument the id is empty.
    const std::string id = MakeElement(arguments.at(0), arguments.size() > 1 ? arguments[1] : "");
    // Nothing made or found is a failure, not an id.
    element_table_.FindElement(id);
    return id;
}

std::string PowerCommanderTop::CommandConnect(const Arguments& arguments)
{
    if (arguments.size() < 2)
        return "Not enough elements";
    return ConnectElements(arguments[0], arguments[1]);
}

std::string PowerCommanderTop::CommandStart(const Arguments&)
{
    connection_manager_.StartAll();
    return "";
}

std::string PowerCommanderTop::CommandStop(const Arguments&)
{
    connection_manager_.StopAll();
    return "";
}

std::string PowerCommanderTop::CommandRestart(const Arguments&)
{
    // Stop, then start, so every connection goes through a full stop before it starts again.
    connection_manager_.StopAll();
    connection_manager_.StartAll();
    return "";
}

std::string PowerCommanderTop::CommandPause(const Arguments&)
{
    // Pause and play only flip the connection manager's pause flag; neither calls StopAll or
    // StartAll.
    connection_manager_.SetPaused(true);
    return "";
}

std::string PowerCommanderTop::CommandPlay(const Arguments&)
{
    connection_manager_.SetPaused(false);
    return "";
}

std::string PowerCommanderTop::CommandDisconnectAll(const Arguments&)
{
    connection_manager_.DisconnectAll();
    return "";
}

std::string PowerCommanderTop::CommandDisconnect(const Arguments& arguments)
{
    // A missing id throws from at(0), which RunCommand reports as its error reply.
    return Disconnect(arguments.at(0));
}

std::string PowerCommanderTop::CommandClear(const Arguments&)
{
    // Connections go first and elements second, so the table is never emptied while connections
    // between its elements are still in place.
    connection_manager_.DisconnectAll();
    element_table_.Clear();
    return "";
}

std::string PowerCommanderTop::CommandBuildLink(const Arguments& arguments)
{
    return BuildLink(arguments);
}

std::string PowerCommanderTop::CommandListConnections(const Arguments&)
{
    return element_table_.ListConnections();
}

std::string PowerCommanderTop::CommandListElements(const Arguments&)
{
    return element_table_.ListElements();
}

std::string PowerCommanderTop::CommandLog(const Arguments&)
{
    connection_manager_.LogAll();
    return "";
}

std::string PowerCommanderTop::CommandLogEverything(const Arguments& arguments)
{
    // Only "1" and "0" change the setting; any other value leaves it as it was and still replies
    // Success.
    if (arguments.at(0) == "1")
        connection_manager_.SetLogEverything(true);
    else if (arguments[0] == "0")
        connection_manager_.SetLogEverything(false);
    return "";
}

std::string PowerCommanderTop::CommandSave(const Arguments& arguments)
{
    // A missing name is answered in text here, not by a throw; the name goes to the slots of
    // save_signal.
    if (arguments.empty())
        return "Not enought args";
    shared_controls_->save_signal(arguments[0]);
    return "";
}

std::string PowerCommanderTop::CommandLoad(const Arguments& arguments)
{
    if (arguments.empty())
        return "Not enought args";
    shared_controls_->load_signal(arguments[0]);
    return "";
}

std::string PowerCommanderTop::CommandQuery(const Arguments& arguments)
{
    if (arguments.empty())
        return "Not enough args";
    // Shows the element's own settings only. Those of its controls, which CommandSet also writes,
    // are not included.
    return GetElement(arguments[0])->settings.ToString();
}

std::string PowerCommanderTop::CommandSet(const Arguments& arguments)
{
    if (arguments.size() < 3)
        return "Not enough args";
    const boost::shared_ptr<ElementBase> element = GetElement(arguments[0]);
    const std::string& name = arguments[1];
    const std::string& value = arguments[2];
    // A value that no pipeline file can hold would be lost at the next save.
    if (!IsStorableText(value))
        throw CustomException("Refused the value for " + name + " of " + arguments[0] +
                              " : a setting's text holds only valid UTF-8 and no control characters"
                              " but tab, line feed and carriage return");
    // An element without controls counts as having no such setting there. The value is offered to
    // the controls and then, separately, to the element; each one that takes it is told on its
    // own, and one taker is enough.
    const SettingOutcome by_controls = element->controls
                                           ? element->controls->settings.SetValueWithinRange(name, value)
                                           : SettingOutcome::NoSuchSetting();
    if (by_controls.IsSet())
        TellSettingsChanged(*element->controls);
    const SettingOutcome by_element = element->settings.SetValueWithinRange(name, value);
    if (by_element.IsSet())
        TellSettingsChanged(*element);
    if (by_controls.IsSet() || by_element.IsSet())
        return "";
    // When neither took the value, a refusal by the element wins over one by its controls as the
    // reason given. With no refusal from either, the generic message below is thrown.
    const SettingOutcome& refused = by_element.IsRefused() ? by_element : by_controls;
    if (refused.IsRefused())
        throw CustomException(refused.Message(" of " + arguments[0]));
    throw CustomException("Could not set " + name + " of " + arguments[0]);
}

std::string PowerCommanderTop::CommandListSettings(const Arguments&)
{
    return element_table_.ListSettings();
}

std::string PowerCommanderTop::CommandRegister(const Arguments&)
{
    return RegisterElements();
}

std::string PowerCommanderTop::CommandHistory(const Arguments&)
{
    // The list includes this history command itself, since RunCommand records it before running
    // it.
    std::string text;
    for (const std::string& entry : command_history_)
        text += entry + "\n";
    return text;
}

std::string PowerCommanderTop::CommandGetSaved(const Arguments&)
{
    std::string text = "Files to open: \n";
    // With no pipeline store connected the signal has no answer, and there is nothing to list.
    if (const boost::optional<std::vector<std::string>> names = shared_controls_->list_signal()) {
        for (const std::string& name : *names)
            text += name + "\n";
    }
    // The header and the closing hint are sent even when there is nothing to list.
    return text + "Type load [name]";
}

std::string PowerCommanderTop::CommandHelp(const Arguments&)
{
    std::string text = "Available Commands\n";
    for (const auto& line : kHelpLines) {
        std::string usage = line[0];
        // The longest usage in kHelpLines, the make line, is 35 characters, one less than the
        // width passed here.
        PadRight(usage, 36);
        text += usage + "- " + line[1] + "\n";
    }
    return text;
}

std::string PowerCommanderTop::CommandElements(const Arguments&)
{
    return ListAvailableElements();
}

std::string PowerCommanderTop::CommandTest(const Arguments&)
{
    StartElementTests();
    return "";
}
