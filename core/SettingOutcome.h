// What became of a text given to a setting: set, no setting of that name, or refused, with
// what was refused and why. A plain value that ParameterContainer's sets return, so that
// their callers (the "set" command, a settings file's load) can say so in their own words.
#pragma once

#include <string>

class SettingOutcome {
public:
    static SettingOutcome Set();
    static SettingOutcome NoSuchSetting();
    // reason says why, e.g. "outside min=1, max=10".
    static SettingOutcome Refused(const std::string& name, const std::string& value,
                                  const std::string& reason);

    bool IsSet() const;
    bool IsRefused() const;
    // "Refused <name>=<value><where> : <reason>", a long value cut short; "" unless refused.
    std::string Message(const std::string& where) const;

private:
    enum class Kind { kSet, kNoSuchSetting, kRefused };
    explicit SettingOutcome(Kind kind);

    Kind kind_;
    std::string name_;
    std::string shown_value_;
    std::string reason_;
};
