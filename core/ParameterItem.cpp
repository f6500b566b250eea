/*
 * Implements one setting item's queries. Descriptor lookups go through GetValue and GetItemList,
 * and range checks read the descriptor as a SettingRange<double> and the text as a double. The
 * destructor fires the destroyed signal, which GetDestroyedSignal makes only on first request.
 */
#include "core/ParameterItem.h"

#include "core/SettingRange.h"
#include "core/SettingsConvertorInterface.h"
#include "core/Utilities.h"
#include "core/ValueText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

ParameterItem::ParameterItem(std::string item_name, boost::any item_value, std::string item_descriptor)
    : name(std::move(item_name)), value(std::move(item_value)), descriptor(std::move(item_descriptor))
{
}

// Copies share destroyed_signal_, so the destruction of each copy fires the same signal, each time
// with that copy's own address.
ParameterItem::~ParameterItem()
{
    if (destroyed_signal_)
        (*destroyed_signal_)(this);
}

ParameterItem::DestroyedSignal& ParameterItem::GetDestroyedSignal()
{
    if (!destroyed_signal_)
        destroyed_signal_.reset(new DestroyedSignal);
    return *destroyed_signal_;
}

std::string ParameterItem::GetDescriptorValue(const std::string& key) const
{
    return GetValue(descriptor, key);
}

bool ParameterItem::IsOutsideRange(const std::string& text) const
{
    return IsOutside(text, false);
}

bool ParameterItem::IsOutsideList(const std::string& text) const
{
    return IsOutside(text, true);
}

// A list-only check leaves before parsing when the descriptor has no list. A text that
// ValueFromText cannot read as a double, such as "abc", counts as inside, so the convertor
// decides.
bool ParameterItem::IsOutside(const std::string& text, bool lists_only) const
{
    const SettingRange<double> range(descriptor);
    if (lists_only && !range.IsList())
        return false;
    double number = 0.0;
    try {
        number = ValueFromText<double>(text);
    } catch (...) {
        return false;
    }
    return !range.Contains(number);
}

std::string ParameterItem::OutsideRangeReason() const
{
    const SettingRange<double> range(descriptor);
    // A list's range is given as indices 0 to High() rather than as the descriptor's bounds.
    if (!range.IsList())
        return "outside " + descriptor;
    return "no index of its list, 0 to " + ValueToText(range.High()) + ", in " + descriptor;
}

std::vector<std::string> ParameterItem::GetItems() const
{
    return GetItemList(descriptor);
}

std::string ParameterItem::GetTypeName() const
{
    // __cxa_demangle returns a malloc'd buffer, freed through the unique_ptr; when status is
    // nonzero or the buffer is null, the mangled name is returned unchanged.
    const char* mangled = value.type().name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}
