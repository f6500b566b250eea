/*
 * Keeps one reusable stack mapping per ThreadStack. Reserve maps it once with a PROT_NONE guard
 * below it, and Start hands it to each new thread through pthread_attr_setstack. Join gives its
 * pages back with madvise, and the destructor unmaps it only after the last thread has been
 * joined. The thread_local current_ lets every call tell whether it runs on the owned thread,
 * where joining or restarting would wait on itself.
 */
#include "engine/ThreadStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <boost/chrono.hpp>

thread_local const ThreadStack* ThreadStack::current_ = nullptr;

ThreadStack::~ThreadStack()
{
    if (!IsCurrent()) {
        Join();
        if (memory_)
            munmap(memory_, guard_bytes_ + stack_bytes_);
        return;
    }
    // The caller is the thread being joined, so a detached helper takes the handle, address and
    // size by value, because this object is gone once the destructor returns, and unmaps only
    // after the join.
    boost::thread([thread = std::move(thread_), memory = memory_,
                   bytes = guard_bytes_ + stack_bytes_]() mutable {
        thread.join();
        if (memory)
            munmap(memory, bytes);
    }).detach();
}

void ThreadStack::Start(std::function<void()> body)
{
    if (IsCurrent())
        return;
    Join();
    boost::thread::attributes attributes;
    // When Reserve fails, memory_ stays null and the next Start tries again; meanwhile the thread
    // runs on the default stack the attributes give it.
    if (memory_ || Reserve())
        pthread_attr_setstack(attributes.native_handle(), static_cast<char*>(memory_) + guard_bytes_,
                              stack_bytes_);
    thread_ = boost::thread(attributes, [this, body = std::move(body)] {
        // Set inside the new thread before the body runs, so IsCurrent is true there and nowhere
        // else.
        current_ = this;
        body();
    });
}

void ThreadStack::Interrupt()
{
    if (!IsCurrent())
        thread_.interrupt();
}

void ThreadStack::Join()
{
    if (IsCurrent() || !thread_.joinable())
        return;
    // Interrupting the caller must not leave this thread running past the join.
    boost::this_thread::disable_interruption no_interruption;
    // try_join_for gives up after 10 ms while the thread still runs, so the interruption repeats
    // every 10 ms until the body returns.
    do {
        thread_.interrupt();
    } while (!thread_.try_join_for(boost::chrono::milliseconds(10)));
    GiveBackPages();
}

void ThreadStack::GiveBackPages()
{
    // Nothing runs on the memory now; the next thread finds it zeroed.
    if (memory_)
        madvise(static_cast<char*>(memory_) + guard_bytes_, stack_bytes_, MADV_DONTNEED);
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
    // Rounds both sizes up to whole pages: with 4096-byte pages, a reported guard of 0 becomes one
    // page, and a stack of 10000 bytes becomes 12288.
    guard_bytes = (guard_bytes + page - 1) / page * page;
    guard_bytes = guard_bytes == 0 ? page : guard_bytes;
    stack_bytes = (stack_bytes + page - 1) / page * page;
    void* memory = mmap(nullptr, guard_bytes + stack_bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    // The stack grows down towards the guard, so an overflow faults instead of writing on.
    if (mprotect(memory, guard_bytes, PROT_NONE) != 0) {
        // memory_ stays null, so each thread started meanwhile gets a stack of its own.
        munmap(memory, guard_bytes + stack_bytes);
        return false;
    }
    memory_ = memory;
    guard_bytes_ = guard_bytes;
    stack_bytes_ = stack_bytes;
    return true;
}
