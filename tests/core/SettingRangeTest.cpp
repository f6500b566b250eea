#include "core/SettingRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(SettingRangeTest, HoldsToTheBoundsTheDescriptorNames)
{
    const struct {
        const char* descriptor;
        double value;
        double held;
    } cases[] = {
        {"min=1, max=11", 1000, 11},
        {"min=1, max=11", -3, 1},
        {"min=1, max=11", 7, 7},
        {"MIN = 0.3 , max=150", 0.1, 0.3},
        {"min=0, max=1", std::nan(""), 0},
        {"min=0, max=1", std::numeric_limits<double>::infinity(), 1},
        {"max=10", -1e300, -1e300},
        {"min=-5", 1e300, 1e300},
        // No bounds, or not to be limited: the editors' defaults are no limits.
        {"", 1e9, 1e9},
        {"", -1e9, -1e9},
        {"min=0, max=10, other=no-limits", 1e6, 1e6},
        {"other=no-limits", -4, -4},
        {"min=one, max=", 1e6, 1e6},
        {"items=[A][B]", 9, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.held, SettingRange<double>(c.descriptor).Hold(c.value)) << c.descriptor << " " << c.value;
}

TEST(SettingRangeTest, IntegerBoundsBeyondTheTypeStayInIt)
{
    EXPECT_EQ(kIntMax, SettingRange<int>("min=0, max=1e30").Hold(kIntMax));
    EXPECT_EQ(kIntMin, SettingRange<int>("min=-1e30, max=0").Hold(kIntMin));
    EXPECT_EQ(11, SettingRange<int>("min=1, max=11").Hold(kIntMax));
    EXPECT_EQ(1, SettingRange<int>("min=1, max=11").Hold(kIntMin));
}

TEST(SettingRangeTest, ItemsGiveTheirIndexRange)
{
    const SettingRange<int> range = SettingRange<int>::OfItems("items=[Rectangle][Cross][Ellipse]");
    EXPECT_EQ(0, range.Hold(kIntMin));
    EXPECT_EQ(1, range.Hold(1));
    EXPECT_EQ(2, range.Hold(kIntMax));
}

}  // namespace
