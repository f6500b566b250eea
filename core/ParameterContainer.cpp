#include "core/ParameterContainer.h"

#include "core/CustomException.h"
#include "core/FILELog.h"
#include "core/SafeFiles.h"
#include "core/SettingsConvertors.h"
#include "core/StorableText.h"
#include "core/Utilities.h"

#include <cerrno>
#include <set>
#include <sstream>

namespace {

// Far more than any object's settings; a longer file is not a settings file.
constexpr long long kMaxSettingsFileBytes = 1024 * 1024;

const char* const kNameSetting = "_setting_name";

const char* const kNotStorable =
    "not valid UTF-8 of characters a stored file holds (no control characters but tab, line feed and "
    "carriage return)";

// The settings file's text, after its links; empty where the file is not made yet.
bool ReadSettingsFile(const std::string& path, QByteArray& content, FileOutcome& why)
{
    if (ReadFileBounded(path, kMaxSettingsFileBytes, content, &why))
        return true;
    // Not written yet, or a link to a file not made yet: the save makes it.
    return why.problem == FileProblem::kCannotOpen && why.error == ENOENT;
}

// One line of a settings file.
std::string SettingsLine(const std::string& name, const std::string& value)
{
    return name + "=" + value + "\n";
}

// One line for a value not set: a refusal at its level, with where it came from; a name
// without an item at ERROR.
void LogUnset(const SettingOutcome& outcome, TLogLevel refusal_level, const std::string& where,
              const std::string& name, const std::string& value)
{
    if (outcome.IsRefused())
        FILE_LOG(refusal_level) << outcome.Message(where);
    else if (!outcome.IsSet())
        FILE_LOG(logERROR) << "Could not find setting item for " << name << " to set value " << value;
}

// "int" for a setting that points at an int or a ThreadSafeVariable<int>.
std::string ValueTypeName(const ParameterItem& item)
{
    std::string type = item.GetTypeName();
    if (!type.empty() && type.back() == '*')
        type.pop_back();
    const std::string wrapper = "ThreadSafeVariable<";
    if (type.rfind(wrapper, 0) == 0 && type.back() == '>')
        type = type.substr(wrapper.size(), type.size() - wrapper.size() - 1);
    return type;
}

// Stores the value through the item's convertor; why it could not, or "".
std::string Convert(ParameterItem& item, const std::string& value)
{
    boost::shared_ptr<SettingsConvertorInterface> convertor;
    try {
        convertor = ParameterContainer::GetConvertor(item);
    } catch (...) {
        return "its type " + ValueTypeName(item) + " has no text form";
    }
    try {
        convertor->FromString(item, value);
    } catch (...) {
        return IsStorableText(value) ? "not a value of type " + ValueTypeName(item) : kNotStorable;
    }
    return "";
}

}  // namespace

ParameterContainer::ParameterContainer() : loader(this) {}

void ParameterContainer::AddItem(ParameterItem item)
{
    items_.push_back(std::move(item));
    const ParameterItem& added = items_.back();
    const std::string default_value = added.GetDescriptorValue("default");
    if (!default_value.empty())
        SetValue(added.name, default_value, "");
}

ParameterItem* ParameterContainer::FindItemOrNull(const std::string& name)
{
    for (ParameterItem& item : items_) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

ParameterItem& ParameterContainer::FindItem(const std::string& name)
{
    if (ParameterItem* item = FindItemOrNull(name))
        return *item;
    throw CustomException("Could not find setting item " + name);
}

boost::shared_ptr<SettingsConvertorInterface> ParameterContainer::GetConvertor(ParameterItem& item)
{
    if (item.convertor)
        return item.convertor;
    for (const boost::shared_ptr<SettingsConvertorInterface>& convertor : GetSettingsConvertors()) {
        if (convertor->CanConvert(item)) {
            item.convertor = convertor;
            return convertor;
        }
    }
    throw CustomException("Could not find setting convertor for " + item.GetTypeName());
}

std::string ParameterContainer::GetValueAsString(const std::string& name)
{
    try {
        ParameterItem& item = FindItem(name);
        return GetConvertor(item)->ToString(item, -1);
    } catch (...) {
        FILE_LOG(logERROR) << "Could not get value for " << name;
        return "";
    }
}

SettingOutcome ParameterContainer::SetValue(const std::string& name, const std::string& value,
                                            const std::string& descriptor)
{
    const SettingOutcome outcome =
        Apply(name, value, descriptor, Checks{Range::kNone, in_settings_file_, in_settings_file_});
    LogUnset(outcome, logERROR, "", name, value);
    return outcome;
}

SettingOutcome ParameterContainer::SetValueWithinRange(const std::string& name, const std::string& value)
{
    return Apply(name, value, "", Checks{Range::kAll, in_settings_file_, in_settings_file_});
}

SettingOutcome ParameterContainer::SetValueWithinList(const std::string& name, const std::string& value)
{
    return Apply(name, value, "", Checks{Range::kLists, in_settings_file_, in_settings_file_});
}

SettingOutcome ParameterContainer::Apply(const std::string& name, const std::string& value,
                                         const std::string& descriptor, Checks checks)
{
    ParameterItem* item = FindItemOrNull(name);
    if (!item)
        return SettingOutcome::NoSuchSetting();
    std::string refusal = Refusal(*item, value, checks);
    if (refusal.empty())
        refusal = Convert(*item, value);
    if (!refusal.empty())
        return SettingOutcome::Refused(name, value, refusal);
    if (!descriptor.empty())
        item->descriptor = descriptor;
    return SettingOutcome::Set();
}

std::string ParameterContainer::Refusal(const ParameterItem& item, const std::string& value, Checks checks)
{
    // Set, it would be saved as a line that reads back as another value or none.
    if (checks.line_value && !IsSettingsLineValue(value))
        return "a settings file's value holds no \"=\", \"#\" or line feed, no blank at either end, nor a "
               "carriage return at its end";
    const bool outside = checks.range == Range::kAll     ? item.IsOutsideRange(value)
                         : checks.range == Range::kLists ? item.IsOutsideList(value)
                                                         : false;
    if (outside)
        return item.OutsideRangeReason();
    // Set, it would make the file too long for the next start to read any of it.
    if (checks.file_size && FileBytesWith(item.name, value) > kMaxSettingsFileBytes)
        return "too long: the settings file would hold more than " + std::to_string(kMaxSettingsFileBytes) +
               " bytes";
    return "";
}

long long ParameterContainer::FileBytesWith(const std::string& name, const std::string& value)
{
    long long bytes = kept_line_bytes_;
    for (const auto& pair : GetNameValuePairs())
        bytes +=
            static_cast<long long>(SettingsLine(pair.first, pair.first == name ? value : pair.second).size());
    return bytes;
}

void ParameterContainer::KeepInSettingsFile()
{
    in_settings_file_ = true;
}

std::vector<std::pair<std::string, std::string>> ParameterContainer::GetNameValuePairs()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(items_.size());
    for (const ParameterItem& item : items_)
        pairs.emplace_back(item.name, GetValueAsString(item.name));
    return pairs;
}

std::vector<ParameterItem> ParameterContainer::GetItems() const
{
    return items_;
}

std::vector<ParameterItem*> ParameterContainer::GetLiveItems()
{
    std::vector<ParameterItem*> items;
    items.reserve(items_.size());
    for (ParameterItem& item : items_)
        items.push_back(&item);
    return items;
}

std::string ParameterContainer::ToString()
{
    std::string text;
    for (const auto& pair : GetNameValuePairs())
        text += pair.first + " = " + pair.second + "\n";
    return text;
}

void ParameterContainer::SaveToFile(const std::string& path, bool append)
{
    QByteArray content;
    FileOutcome why;
    const bool readable = !append || ReadSettingsFile(path, content, why);
    content += QByteArray::fromStdString(SettingsText());
    // A value written straight into its variable may have made the file too long to read.
    if (content.size() > kMaxSettingsFileBytes) {
        FILE_LOG(logERROR) << "Could not write the settings file " << path << " : it would hold more than "
                           << kMaxSettingsFileBytes << " bytes, which no load reads";
        return;
    }
    if (!readable || !WriteFileReplacing(path, content, &why)) {
        FILE_LOG(logDEBUG1) << "Could not save file";
        FILE_LOG(logERROR) << "Could not write the settings file " << path << " : " << why.Describe();
    }
}

std::string ParameterContainer::SettingsText()
{
    std::string text;
    std::set<std::string> written;
    for (const auto& pair : GetNameValuePairs()) {
        text += SettingsLine(pair.first, pair.second);
        // The user's refused lines follow their setting's first line, so a corrected one
        // wins at the next start.
        const auto kept = kept_lines_.find(pair.first);
        if (kept != kept_lines_.end() && written.insert(pair.first).second) {
            for (const std::string& line : kept->second)
                text += line + "\n";
        }
    }
    return text;
}

bool ParameterContainer::LoadFromFile(const std::string& path)
{
    kept_lines_.clear();
    kept_line_bytes_ = 0;
    QByteArray content;
    FileOutcome why;
    if (!ReadSettingsFile(path, content, why)) {
        FILE_LOG(logERROR) << "Could not read the settings file " << path << " : " << why.Describe();
        return false;
    }
    std::istringstream lines(content.toStdString());
    std::string line;
    while (std::getline(lines, line))
        ParseSettingLine(line, path);
    return true;
}

void ParameterContainer::ParseSettingLine(std::string line, const std::string& path)
{
    try {
        const std::string as_written = line;
        // A file written on another system ends its lines in "\r\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string text = TextBefore(line, '#');
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            return;
        // Blanks around "=" and at the line's ends are layout, as in INI files.
        const std::string name = TrimBlanks(text.substr(0, equals));
        // "name=" is an empty text, as a save writes one. A second "=" is no part of any
        // value a save writes: the value holding it is refused.
        const std::string value = TrimBlanks(text.substr(equals + 1));
        // The name is the object's own; a file does not rename it.
        if (name == kNameSetting && value != GetValueAsString(kNameSetting)) {
            FILE_LOG(logWARNING) << "Ignored the name " << value << " in the settings of "
                                 << GetValueAsString(kNameSetting);
            return;
        }
        // A file may hold what no widget sets: a number beyond what the code reading the
        // setting is made for, or a text a save would not give back.
        const SettingOutcome outcome = Apply(name, value, "", Checks{Range::kAll, true, false});
        LogUnset(outcome, logWARNING, " in the settings file " + path, name, value);
        // The close writes the file again: the user's line stays in it to be corrected.
        if (outcome.IsRefused()) {
            kept_lines_[name].push_back(as_written);
            kept_line_bytes_ += static_cast<long long>(as_written.size()) + 1;
        }
    } catch (...) {
        // A line that cannot be read changes nothing.
    }
}
