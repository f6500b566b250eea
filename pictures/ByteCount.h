// Counting bytes that a header from outside declares: sums and products stop at the largest
// 64-bit number instead of wrapping, so a count is never smaller than what it counts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>

constexpr std::uint64_t kCountLimit = std::numeric_limits<std::uint64_t>::max();

inline std::uint64_t SaturatingProduct(std::initializer_list<std::uint64_t> factors)
{
    std::uint64_t product = 1;
    for (const std::uint64_t factor : factors) {
        if (factor == 0)
            return 0;
        product = product > kCountLimit / factor ? kCountLimit : product * factor;
    }
    return product;
}

inline std::uint64_t SaturatingSum(std::initializer_list<std::uint64_t> terms)
{
    std::uint64_t sum = 0;
    for (const std::uint64_t term : terms)
        sum = term > kCountLimit - sum ? kCountLimit : sum + term;
    return sum;
}
