#include "engine/ThreadStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using testsupport::WaitFor;

namespace {

// The stack of the calling thread, as the library reports it.
struct StackRange {
    char* low = nullptr;
    std::size_t bytes = 0;
};

StackRange CallersStack()
{
    pthread_attr_t attributes;
    StackRange stack;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return stack;
    void* low = nullptr;
    pthread_attr_getstack(&attributes, &low, &stack.bytes);
    pthread_attr_destroy(&attributes);
    stack.low = static_cast<char*>(low);
    return stack;
}

// The pages of the range held in memory; -1 when some of it is not mapped at all.
long ResidentPages(const StackRange& stack)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((stack.bytes + page - 1) / page);
    if (mincore(stack.low, stack.bytes, pages.data()) != 0)
        return -1;
    return std::count_if(pages.begin(), pages.end(), [](unsigned char state) { return (state & 1) != 0; });
}

constexpr long kTouchedPages = 64;

// Writes on kTouchedPages pages of the calling thread's stack, as deep element code would.
void TouchStack()
{
    volatile char buffer[kTouchedPages * 4096];
    for (std::size_t i = 0; i < sizeof buffer; i += 512)
        buffer[i] = 1;
}

}  // namespace

// A stopped connection would otherwise keep every page its thread ever touched.
TEST(ThreadStackTest, AJoinGivesTheThreadsPagesBack)
{
    ThreadStack thread;
    StackRange stack;
    long touched = 0;
    thread.Start([&] {
        TouchStack();
        stack = CallersStack();
        touched = ResidentPages(stack);
    });
    thread.Join();
    EXPECT_GE(touched, kTouchedPages);
    EXPECT_LE(ResidentPages(stack), 1);
    EXPECT_GE(ResidentPages(stack), 0) << "the memory stays for the next thread";
}

// A thread cannot join itself: the memory it runs on must stay until it has ended, and go then.
TEST(ThreadStackTest, DestroyedOnItsOwnThreadTheMemoryOutlivesTheThread)
{
    auto thread = std::make_unique<ThreadStack>();
    std::promise<void> started;
    std::future<void> start_returned = started.get_future();
    std::atomic<bool> done{false};
    StackRange stack;
    thread->Start([&] {
        start_returned.wait();
        stack = CallersStack();
        thread.reset();
        TouchStack();
        done = true;
    });
    started.set_value();
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_TRUE(WaitFor([&] { return ResidentPages(stack) < 0; })) << "unmapped once the thread has ended";
}
