// orvane-picture-decoder: decodes the pictures of the application that started it (see
// pictures/DecodingProcess.h). Its allocations go through the C library's own, and one the
// system refuses is counted, so that a decode that failed for want of memory says so.
#include <cstddef>

#include "pictures/AddressSanitizer.h"
#include "pictures/DecodingProcess.h"

// A sanitizer brings its own allocator, and its own limit (see pictures/DecoderProcess.cpp).
#ifndef ORVANE_SANITIZER
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

namespace {
void* Counted(void* block, std::size_t size)
{
    if (!block)
        CountRefusedAllocation(size);
    return block;
}
}  // namespace

void* malloc(std::size_t size)
{
    return Counted(__libc_malloc(size), size);
}

void* calloc(std::size_t count, std::size_t size)
{
    return Counted(__libc_calloc(count, size), count * size);
}

void* realloc(void* block, std::size_t size)
{
    return Counted(__libc_realloc(block, size), size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return Counted(__libc_memalign(alignment, size), size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return Counted(__libc_memalign(alignment, size), size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return 22;  // EINVAL
    *block = Counted(__libc_memalign(alignment, size), size);
    return *block || size == 0 ? 0 : 12;  // ENOMEM
}
}
#endif

int main(int argc, char** argv)
{
    return RunDecodingProcess(argc, argv);
}
