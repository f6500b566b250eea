// The one thread of a connection at a time and the stack memory it runs on, kept from each
// thread to the next. A thread that runs on a stack the library made unmaps it as it is
// joined, and those unmappings run one at a time across the process: joining a thousand
// ended connections cost the best part of a second. No two threads ever run on the memory
// at once, and it is unmapped only once no thread can run on it any more; the pages a
// thread touched go back to the system as it is joined, so a stopped connection keeps
// next to nothing. Owned by a Looper.
#pragma once

#include <cstddef>
#include <functional>

#include <boost/thread/thread.hpp>

class ThreadStack {
public:
    ThreadStack() = default;
    // Joins the thread, then frees the memory. On that thread itself, which cannot join
    // itself, a helper thread does both once it has ended.
    ~ThreadStack();
    ThreadStack(const ThreadStack&) = delete;
    ThreadStack& operator=(const ThreadStack&) = delete;

    // Runs body on a new thread on this stack once the thread started before has ended
    // (joined as Join does). On that thread itself nothing starts: it cannot end first, so
    // it goes on as the one thread. The memory is made at the first start with the size and
    // guard page that a thread gets by default; when it cannot be had, the thread runs on a
    // stack of its own, as any other.
    void Start(std::function<void()> body);
    // Asks the thread to end with an interruption; nothing on the thread itself.
    void Interrupt();
    // Returns once the thread has ended, interrupting it again and again (element code may
    // swallow an interruption), and gives its pages back. Returns at once on the thread
    // itself.
    void Join();

private:
    bool IsCurrent() const { return current_ == this; }
    bool Reserve();
    void GiveBackPages();

    // The ThreadStack whose thread the calling thread is, if any; set as each thread begins,
    // so no thread reads thread_ while its owner starts the next one.
    static thread_local const ThreadStack* current_;
    boost::thread thread_;    // its owner's thread only
    void* memory_ = nullptr;  // the guard page, then the stack
    std::size_t guard_bytes_ = 0;
    std::size_t stack_bytes_ = 0;
};
