/*
 * Tests RemarkCount: Count() is true at a path's first remark and at each power of ten, Times()
 * gives the count so far, and Use() with another path starts again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "elements/RemarkCount.h"

namespace {

std::vector<std::uint64_t> Logged(RemarkCount& count, std::uint64_t remarks)
{
    std::vector<std::uint64_t> logged;
    for (std::uint64_t i = 0; i < remarks; ++i)
        if (count.Count())
            logged.push_back(count.Times());
    return logged;
}

// A file remarked on at every frame for an hour at 60 frames a second logs seven lines.
TEST(RemarkCountTest, TheFirstRemarkAndEachPowerOfTenAreLogged)
{
    RemarkCount count;
    count.Use("a.jpg");
    // 60 * 3600 = 216000 remarks log at 1 through 100000, six counts.
    EXPECT_EQ((std::vector<std::uint64_t>{1, 10, 100, 1000, 10000, 100000}), Logged(count, 216000));
}

TEST(RemarkCountTest, AnotherPathStartsAgainAndTheSamePathGoesOn)
{
    RemarkCount count;
    count.Use("a.jpg");
    EXPECT_EQ(std::vector<std::uint64_t>{1}, Logged(count, 5));
    count.Use("a.jpg");
    // Using the same path again keeps the count, so remarks 6 to 10 log only the 10th.
    EXPECT_EQ(std::vector<std::uint64_t>{10}, Logged(count, 5));
    count.Use("b.jpg");
    EXPECT_EQ(std::vector<std::uint64_t>{1}, Logged(count, 9));
    count.Use("a.jpg");
    EXPECT_EQ(0u, count.Times());
}

}  // namespace
