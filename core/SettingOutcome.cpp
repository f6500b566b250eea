#include "core/SettingOutcome.h"

namespace {

// A log line is no place for a text of a mebibyte: what is shown of a value.
constexpr std::size_t kShownValueBytes = 64;

// Control characters as escapes, so that a value cannot break or fake a log line.
std::string Escaped(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F)
            escaped += c;
        else
            escaped += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    }
    return escaped;
}

std::string Shown(const std::string& value)
{
    if (value.size() <= kShownValueBytes)
        return Escaped(value);
    // Cut before a character, not inside one.
    std::size_t cut = kShownValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return Escaped(value.substr(0, cut)) + "... (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace

SettingOutcome::SettingOutcome(Kind kind) : kind_(kind) {}

SettingOutcome SettingOutcome::Set()
{
    return SettingOutcome(Kind::kSet);
}

SettingOutcome SettingOutcome::NoSuchSetting()
{
    return SettingOutcome(Kind::kNoSuchSetting);
}

SettingOutcome SettingOutcome::Refused(const std::string& name, const std::string& value,
                                       const std::string& reason)
{
    SettingOutcome outcome(Kind::kRefused);
    outcome.name_ = name;
    outcome.shown_value_ = Shown(value);
    outcome.reason_ = reason;
    return outcome;
}

bool SettingOutcome::IsSet() const
{
    return kind_ == Kind::kSet;
}

bool SettingOutcome::IsRefused() const
{
    return kind_ == Kind::kRefused;
}

std::string SettingOutcome::Message(const std::string& where) const
{
    if (!IsRefused())
        return "";
    return "Refused " + name_ + "=" + shown_value_ + where + " : " + reason_;
}
