// The range a numeric setting's descriptor names: the one reader of a descriptor's bounds.
// A list ("items=[A][B][C]") names the indices of its items, 0 to 2, whatever else the
// descriptor says; otherwise "min=1, max=11" names the bounds. Elements hold the value they
// use to it (the variable may hold anything written straight into it), a set from a command,
// a settings file or a pipeline file is judged by it (ParameterItem), and the editors show
// its ends (ForEditor). A bound is a finite number in the classic form; a bound the
// descriptor does not name, or "other=no-limits", leaves that side open. For a whole-number
// T a bound is rounded inward, so what the range holds to is also what it takes. A plain value.
#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#include "core/Utilities.h"

template <typename T>
class SettingRange {
public:
    explicit SettingRange(const std::string& descriptor)
    {
        const std::size_t items = GetItemList(descriptor).size();
        if (items > 0) {
            low_ = 0;
            high_ = Inward(static_cast<double>(items - 1), false);
            limited_ = true;
            list_ = true;
            return;
        }
        if (GetValue(descriptor, "other") == "no-limits")
            return;
        const std::optional<double> low = ReadBound(GetValue(descriptor, "min"));
        const std::optional<double> high = ReadBound(GetValue(descriptor, "max"));
        if (low)
            low_ = Inward(*low, true);
        if (high)
            high_ = Inward(*high, false);
        limited_ = low || high;
    }

    // The ends an editor's slider runs between, "other=no-limits" or not: each named bound;
    // a side not named sits at 0 below and 1000 above, or 1000 beyond the other bound where
    // that default would cross it.
    static SettingRange ForEditor(const std::string& descriptor)
    {
        const std::optional<double> named_low = ReadBound(GetValue(descriptor, "min"));
        const std::optional<double> named_high = ReadBound(GetValue(descriptor, "max"));
        const double low = named_low                         ? *named_low
                           : named_high && *named_high < 0.0 ? *named_high - kSpan
                                                             : 0.0;
        const double high = named_high ? *named_high : low > kSpan ? low + kSpan : kSpan;
        SettingRange range("");
        range.low_ = Inward(low, true);
        range.high_ = Inward(high, false);
        range.limited_ = true;
        return range;
    }

    // The value, or the nearer bound when outside; a NaN becomes the lower bound.
    T Hold(T value) const
    {
        if (!(value >= low_))
            return low_;
        return value > high_ ? high_ : value;
    }

    // Whether Hold gives the value back unchanged; anything, a NaN too, when no bound is named.
    bool Contains(T value) const { return !limited_ || Hold(value) == value; }

    // Whether the descriptor names a bound (and not "other=no-limits").
    bool NamesABound() const { return limited_; }
    // Whether the descriptor names a list, whose indices are the range.
    bool IsList() const { return list_; }
    T Low() const { return low_; }
    T High() const { return high_; }

private:
    static constexpr double kSpan = 1000.0;

    // A finite number, with an optional leading "+"; nothing for any other text.
    static std::optional<double> ReadBound(const std::string& text)
    {
        const char* begin = text.data();
        const char* end = begin + text.size();
        if (begin != end && *begin == '+')
            ++begin;
        double value = 0.0;
        const std::from_chars_result result = std::from_chars(begin, end, value);
        if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // The bound in T: rounded inward for whole numbers, and kept inside T before the
    // conversion, which is undefined outside it.
    static T Inward(double bound, bool is_low)
    {
        if constexpr (std::is_integral_v<T>)
            bound = is_low ? std::ceil(bound) : std::floor(bound);
        const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
        const double highest = static_cast<double>(std::numeric_limits<T>::max());
        return bound <= lowest    ? std::numeric_limits<T>::lowest()
               : bound >= highest ? std::numeric_limits<T>::max()
                                  : static_cast<T>(bound);
    }

    T low_ = std::numeric_limits<T>::lowest();
    T high_ = std::numeric_limits<T>::max();
    bool limited_ = false;  // a bound is named
    bool list_ = false;     // the bounds are a list's indices
};
