// The bytes as the start of a picture file whose header is read for the pixel budget: any
// bytes give an answer, and the answer's budget check agrees with the size it read (no
// size read, never over a budget; else over it exactly when width x height is more).
// Anything else traps.
#include "pictures/PictureHeader.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PictureHeader header = ReadPictureHeader(data, size);
    const unsigned __int128 pixels = static_cast<unsigned __int128>(header.width) * header.height;
    for (const std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{1} << 20, UINT64_MAX}) {
        const bool over = header.sized && pixels > budget;
        if (header.MoreThan(budget) != over) {
            std::fprintf(stderr, "%llu x %llu (sized %d) against a budget of %llu: MoreThan says %d\n",
                         static_cast<unsigned long long>(header.width),
                         static_cast<unsigned long long>(header.height), header.sized,
                         static_cast<unsigned long long>(budget), !over);
            __builtin_trap();
        }
    }
    return 0;
}
