// Bytes from outside, read only where they are: every read checks its offset first. Views,
// never owns, the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteView {
public:
    ByteView(const unsigned char* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool Has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
    // Callers check Has first.
    unsigned char At(std::size_t at) const { return data_[at]; }
    bool Matches(std::size_t at, const char* text, std::size_t count) const
    {
        return Has(at, count) && std::memcmp(data_ + at, text, count) == 0;
    }
    // The unsigned number in `count` bytes (at most 8) from `at`; 0 beyond the end.
    std::uint64_t Number(std::size_t at, std::size_t count, bool big_endian) const
    {
        if (!Has(at, count))
            return 0;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= std::uint64_t(data_[at + i]) << (8 * (big_endian ? count - 1 - i : i));
        return value;
    }
    std::uint64_t Big(std::size_t at, std::size_t count) const { return Number(at, count, true); }
    std::uint64_t Little(std::size_t at, std::size_t count) const { return Number(at, count, false); }
    // Two's complement 32-bit, little-endian.
    std::int32_t LittleSigned32(std::size_t at) const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(at, 4)));
    }

private:
    const unsigned char* data_;
    std::size_t size_;
};
