// The stack memory of one connection thread at a time, kept from each thread to the
// next. A thread that runs on a stack the library made unmaps it as it is joined, and
// those unmappings run one at a time across the process: joining a thousand ended
// connections cost the best part of a second. Owned by a Looper, which joins each
// thread it started here before it starts the next one or lets this go.
#pragma once

#include <cstddef>
#include <functional>

#include <boost/thread/thread.hpp>

class ThreadStack {
public:
    ThreadStack() = default;
    // Frees the memory; no thread may still run on it.
    ~ThreadStack();
    ThreadStack(const ThreadStack&) = delete;
    ThreadStack& operator=(const ThreadStack&) = delete;

    // Runs body on a new thread on this stack, made at the first call with the size and
    // guard page that a thread gets by default. When that memory cannot be had, the
    // thread runs on a stack of its own, as any other.
    boost::thread Start(std::function<void()> body);

private:
    bool Reserve();

    void* memory_ = nullptr;  // the guard page, then the stack
    std::size_t guard_bytes_ = 0;
    std::size_t stack_bytes_ = 0;
};
