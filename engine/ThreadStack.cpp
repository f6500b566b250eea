#include "engine/ThreadStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

ThreadStack::~ThreadStack()
{
    if (memory_)
        munmap(memory_, guard_bytes_ + stack_bytes_);
}

boost::thread ThreadStack::Start(std::function<void()> body)
{
    boost::thread::attributes attributes;
    if (memory_ || Reserve())
        pthread_attr_setstack(attributes.native_handle(), static_cast<char*>(memory_) + guard_bytes_,
                              stack_bytes_);
    return boost::thread(attributes, std::move(body));
}

bool ThreadStack::Reserve()
{
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) != 0)
        return false;
    std::size_t stack_bytes = 0;
    std::size_t guard_bytes = 0;
    pthread_attr_getstacksize(&defaults, &stack_bytes);
    pthread_attr_getguardsize(&defaults, &guard_bytes);
    pthread_attr_destroy(&defaults);
    // The guard at least one whole page, as the library makes it.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    guard_bytes = (guard_bytes + page - 1) / page * page;
    guard_bytes = guard_bytes == 0 ? page : guard_bytes;
    stack_bytes = (stack_bytes + page - 1) / page * page;
    void* memory = mmap(nullptr, guard_bytes + stack_bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    // The stack grows down towards the guard, so an overflow faults instead of writing on.
    if (mprotect(memory, guard_bytes, PROT_NONE) != 0) {
        munmap(memory, guard_bytes + stack_bytes);
        return false;
    }
    memory_ = memory;
    guard_bytes_ = guard_bytes;
    stack_bytes_ = stack_bytes;
    return true;
}
