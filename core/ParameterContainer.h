// The ordered settings of one configurable object. It owns the items, not the variables
// they point at, and turns values into text and back through the convertor registry.
// Items are added while the object is being constructed; afterwards the list does not
// change. No lock: values pass through the variables' own locks.
#pragma once

#include "core/ParameterItem.h"
#include "core/SettingOutcome.h"
#include "core/SettingsConvertorInterface.h"
#include "core/SettingsLoader.h"

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

class ParameterContainer {
public:
    ParameterContainer();
    ParameterContainer(const ParameterContainer&) = delete;
    ParameterContainer& operator=(const ParameterContainer&) = delete;

    // Appends the setting; a "default" key in the descriptor is then applied to the
    // first item of that name (lower-cased and without spaces, as descriptors read).
    template <typename T>
    void AddSetting(const std::string& name, T* variable, const std::string& descriptor)
    {
        AddItem(ParameterItem(name, boost::any(variable), descriptor));
    }

    // The first item of exactly that name; throws CustomException
    // "Could not find setting item <name>" when there is none.
    ParameterItem& FindItem(const std::string& name);

    // The item's kept convertor, or the first registry row that can convert it, then
    // kept in the item; throws CustomException
    // "Could not find setting convertor for <type name>" when none can.
    static boost::shared_ptr<SettingsConvertorInterface> GetConvertor(ParameterItem& item);

    // The value as text (precision -1); "" and an ERROR line on any failure.
    std::string GetValueAsString(const std::string& name);
    // Sets the value from text, and replaces the descriptor when one is given. A text the
    // setting cannot take is refused, with one ERROR line saying what and why, and the
    // variable and descriptor stay as they were: one that does not read as the setting's type
    // and, in a container kept in a settings file, one that a line cannot carry or that would
    // make the file longer than a load reads. A name without an item is an ERROR line too.
    // Emits no signal and leaves the settings-changed flag alone.
    SettingOutcome SetValue(const std::string& name, const std::string& value, const std::string& descriptor);
    // As SetValue without a descriptor, and a number outside the range the setting's
    // descriptor names is refused too; logs nothing, for the caller reports the outcome.
    SettingOutcome SetValueWithinRange(const std::string& name, const std::string& value);
    // As SetValueWithinRange, but of the ranges only a list's is judged: an index past the
    // items of an "items" descriptor is refused, a number beyond "min" or "max" is taken
    // (the element holds it where it uses it). For the pipeline files.
    SettingOutcome SetValueWithinList(const std::string& name, const std::string& value);
    // From now on the settings are kept in a settings file, so SetValue refuses what the
    // file cannot carry; the hub calls it for each record that has a file.
    void KeepInSettingsFile();

    // Name and value text of every item, in registration order.
    std::vector<std::pair<std::string, std::string>> GetNameValuePairs();
    // A copy of the item list.
    std::vector<ParameterItem> GetItems() const;
    // The items themselves, in order (names may repeat); valid while the container lives.
    std::vector<ParameterItem*> GetLiveItems();
    // "name = value" lines, one per item.
    std::string ToString();

    // "name=value" lines, through a temporary file that replaces the old one only when all
    // of it was written; never through a link. The lines the last load refused follow their
    // setting's line as the user wrote them. A file longer than a load reads (a value
    // written straight into its variable can make one) is not written. On failure an ERROR
    // line (after a DEBUG1 line when the write failed), and the old file stays as it was.
    void SaveToFile(const std::string& path, bool append);
    // Applies each line of the file, and forgets the lines an earlier load refused. A missing
    // file is skipped; anything but a regular file of at most 1 MiB is one ERROR line,
    // changes nothing and returns false.
    bool LoadFromFile(const std::string& path);
    // One line of the settings file at path: text from "#" on is dropped, the name runs to
    // the first "=" and the value to the end (empty after "name="), each without the blanks
    // (spaces, tabs) around it; a line without "=" changes nothing. A "_setting_name" other
    // than the object's own is ignored with a WARNING. A number outside the range its
    // setting's descriptor names, a text its setting cannot read and one a save would not
    // give back (a second "=", say) are refused with a WARNING that names the file and says
    // why, and the line is kept for the next save.
    void ParseSettingLine(std::string line, const std::string& path);

    // Entry point of the control text form for this container.
    SettingsLoader loader;

private:
    void AddItem(ParameterItem item);
    // Which refusals apply besides the convertor's: a number outside the range (all of it,
    // a list's only, or none), a value a settings-file line cannot carry, and one that would
    // make the settings file too long to read.
    enum class Range { kNone, kLists, kAll };
    struct Checks {
        Range range;
        bool line_value;
        bool file_size;
    };
    SettingOutcome Apply(const std::string& name, const std::string& value, const std::string& descriptor,
                         Checks checks);
    // Why the checks refuse the value; "" when they take it.
    std::string Refusal(const ParameterItem& item, const std::string& value, Checks checks);
    // The bytes of the settings file that a save would write with the named items at value.
    long long FileBytesWith(const std::string& name, const std::string& value);
    // What a save writes: the settings' lines, each followed by the kept lines of its name.
    std::string SettingsText();
    // The first item of exactly that name, or null.
    ParameterItem* FindItemOrNull(const std::string& name);

    std::vector<ParameterItem> items_;
    bool in_settings_file_ = false;
    // The lines of the last settings file read that were refused, by setting name in file
    // order, and their bytes with line ends.
    std::map<std::string, std::vector<std::string>> kept_lines_;
    long long kept_line_bytes_ = 0;
};
