#include "core/SettingRange.h"

#include "core/ParameterItem.h"
#include "ScopedCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
        // A list: its indices.
        {"items=[A][B]", 9, 1},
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
    const SettingRange<int> range("items=[Rectangle][Cross][Ellipse]");
    EXPECT_EQ(0, range.Hold(kIntMin));
    EXPECT_EQ(1, range.Hold(1));
    EXPECT_EQ(2, range.Hold(kIntMax));
}

// A list names the range of its indices, whatever else the descriptor says; a list of no
// items names none, and the key is read as the editors read it.
TEST(SettingRangeTest, AListIsItsIndicesWhateverElseTheDescriptorSays)
{
    const struct {
        const char* descriptor;
        bool list;
        int low;
        int high;
    } cases[] = {
        {"items=[Binary][Binary Inverted][Truncated][To Zero][To Zero Inverted]", true, 0, 4},
        {"items=[Frame number]", true, 0, 0},
        {"items=[BGR][RGB][[HSV][Grey]", true, 0, 3},
        {"min=5, max=50,items=[a][b]", true, 0, 1},
        {"items=[a][b], other=no-limits", true, 0, 1},
        // As the editors read it: the key opens the descriptor or follows a comma directly.
        {"min=5, max=50, items=[a][b]", false, 5, 50},
        {"items=", false, kIntMin, kIntMax},
        {"items=[open", false, kIntMin, kIntMax},
        {"Items=[a][b]", false, kIntMin, kIntMax},
        {"items=[a][b], min=1, max=9", true, 0, 1},
        {"min=1, max=9", false, 1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        const SettingRange<int> range(c.descriptor);
        EXPECT_EQ(range.IsList(), c.list);
        EXPECT_EQ(range.Low(), c.low);
        EXPECT_EQ(range.High(), c.high);
        if (c.high < kIntMax) {
            EXPECT_FALSE(range.Contains(c.high + 1));
        }
        const SettingRange<double> doubles(c.descriptor);
        EXPECT_EQ(doubles.IsList(), c.list);
        if (c.list) {
            EXPECT_TRUE(doubles.Contains(c.high));
            EXPECT_FALSE(doubles.Contains(-1.0));
            EXPECT_FALSE(doubles.Contains(c.high + 1.0));
        }
    }
}

TEST(SettingRangeTest, IntegerBoundsAreRoundedInward)
{
    const SettingRange<int> range("min=1.9, max=7.9");
    EXPECT_EQ(2, range.Hold(1));
    EXPECT_EQ(7, range.Hold(8));
    EXPECT_FALSE(range.Contains(1));
    EXPECT_TRUE(range.Contains(2));
    EXPECT_EQ(-1, SettingRange<int>("min=-2.5, max=-0.5").Hold(0));
}

// A bound that is no finite number is not named; a "+" before one is read.
TEST(SettingRangeTest, OnlyAFiniteNumberIsABound)
{
    const struct {
        const char* descriptor;
        bool limited;
    } cases[] = {
        {"min=1", true},    {"max=+2", true},         {"min=nan", false},
        {"max=inf", false}, {"min=-inf", false},      {"min=0x10", false},
        {"min=1,5", true},  {"min=low, max=", false}, {"other=no-limits, min=1", false},
    };
    for (const auto& c : cases) {
        const SettingRange<double> range(c.descriptor);
        EXPECT_EQ(!(range.Contains(-1e300) && range.Contains(1e300)), c.limited) << c.descriptor;
    }
}

// The ends an editor's slider shows: the named bounds, or 0 and 1000 for a side not named
// (1000 beyond the other bound where the default would cross it), with or without limits.
TEST(SettingRangeTest, EditorEndsWithTheirDefaults)
{
    const struct {
        const char* descriptor;
        double low;
        double high;
    } cases[] = {
        {"min=1, max=10", 1.0, 10.0},
        {"", 0.0, 1000.0},
        {"min=0.3, max=150", 0.3, 150.0},
        {"max=wide", 0.0, 1000.0},
        {"min=, max=", 0.0, 1000.0},
        {"MIN = 2 , Max = 20", 2.0, 20.0},
        {"type=hidden", 0.0, 1000.0},
        {"min 5, max=7", 0.0, 7.0},
        {"min=-5=3, max=2.5e2", -5.0, 250.0},
        {"min=0, max=10, other=no-limits", 0.0, 10.0},
        {"min=5", 5.0, 1000.0},
        {"max=500", 0.0, 500.0},
        {"max=-5", -1005.0, -5.0},
        {"min=5000", 5000.0, 6000.0},
        {"min=nan, max=inf", 0.0, 1000.0},
    };
    for (const auto& c : cases) {
        const SettingRange<double> ends = SettingRange<double>::ForEditor(c.descriptor);
        EXPECT_DOUBLE_EQ(ends.Low(), c.low) << c.descriptor;
        EXPECT_DOUBLE_EQ(ends.High(), c.high) << c.descriptor;
    }
}

// Every value an editor offers is one that a set from a command or a settings file takes.
TEST(SettingRangeTest, EditorEndsLieInsideTheRange)
{
    static int variable = 0;
    for (const char* descriptor : {"min=1, max=10", "", "min=5", "max=-5", "min=5000", "min=1.9, max=7.9",
                                   "min=-2.5, max=-0.5", "min=0.5", "max=0.5"}) {
        const SettingRange<int> ends = SettingRange<int>::ForEditor(descriptor);
        const ParameterItem item("_value", boost::any(&variable), descriptor);
        for (const int end : {ends.Low(), ends.High()}) {
            EXPECT_FALSE(item.IsOutsideRange(std::to_string(end))) << descriptor << " " << end;
            EXPECT_EQ(SettingRange<int>(descriptor).Hold(end), end) << descriptor << " " << end;
        }
        EXPECT_LE(ends.Low(), ends.High()) << descriptor;
    }
}

TEST(SettingRangeTest, BoundsAreReadInTheClassicLocale)
{
    const ScopedCommaLocale comma_locale;
    const SettingRange<double> ends = SettingRange<double>::ForEditor("min=0.5, max=1500");
    EXPECT_DOUBLE_EQ(ends.Low(), 0.5);
    EXPECT_DOUBLE_EQ(ends.High(), 1500.0);
    EXPECT_FALSE(SettingRange<double>("min=0.5, max=1500").Contains(1600));
}

}  // namespace
