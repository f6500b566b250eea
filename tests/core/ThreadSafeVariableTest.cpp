/*
 * Checks ThreadSafeVariable, which keeps a value behind a lock. The tests cover reading and
 * writing, comparison with a plain value, postfix steps, and assignment between variables and to
 * itself. They also cover counts from many threads losing nothing, text conversion through
 * boost::lexical_cast, and the destroyed_signal fired by the destructor. Gate and BlockingValue
 * hold a reading thread inside the copy that Get makes, so the last test can show that destruction
 * waits for that read to finish.
 */
#include "core/ThreadSafeVariable.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ThreadSafeVariableTest, GetSetAndComparison)
{
    ThreadSafeVariable<int> value{7};
    EXPECT_EQ(value.Get(), 7);
    EXPECT_TRUE(value == 7);
    value.Set(-3);
    EXPECT_EQ(value.Get(), -3);
    EXPECT_FALSE(value == 7);
}

TEST(ThreadSafeVariableTest, PostfixStepsReturnTheOldValue)
{
    // Each postfix step returns the value before it: 10 gives 10 and leaves 11, then 11 and 10
    // come back, and 9 remains.
    ThreadSafeVariable<long long> count{10};
    EXPECT_EQ(count++, 10);
    EXPECT_EQ(count.Get(), 11);
    EXPECT_EQ(count--, 11);
    EXPECT_EQ(count--, 10);
    EXPECT_EQ(count.Get(), 9);
}

TEST(ThreadSafeVariableTest, AssignmentCopiesTheOtherValue)
{
    ThreadSafeVariable<std::string> target{std::string("old")};
    ThreadSafeVariable<std::string> source{std::string("new")};
    // Assignment copies the value and leaves the source unchanged.
    target = source;
    EXPECT_EQ(target.Get(), "new");
    EXPECT_EQ(source.Get(), "new");
}

// Self-assignment used to take the same non-recursive mutex twice.
TEST(ThreadSafeVariableTest, SelfAssignmentDoesNotDeadlock)
{
    auto* variable = new ThreadSafeVariable<long long>(42);
    std::atomic<bool> done{false};
    // The assignment runs on its own thread, so a deadlock shows up as a timeout rather than a
    // hung test.
    std::thread assigner([variable, &done] {
        // The reference makes source and target the same object, so the assignment locks one
        // variable from both sides.
        ThreadSafeVariable<long long>& same = *variable;
        *variable = same;
        done = true;
    });
    // After 60 seconds the thread counts as stuck. It cannot be joined, so the process ends at
    // once with _Exit, which runs no destructors, rather than returning.
    if (!testsupport::WaitFor([&] { return done.load(); }, std::chrono::seconds(60))) {
        ADD_FAILURE() << "self-assignment deadlocked";
        std::_Exit(1);
    }
    assigner.join();
    EXPECT_EQ(variable->Get(), 42);
    delete variable;
}

TEST(ThreadSafeVariableTest, ManyThreadsIncrementingLoseNothing)
{
    ThreadSafeVariable<int> counter{0};
    ThreadSafeVariable<long long> down{0};
    // 8 threads of 20000 steps each; if any step were lost, the counts would fall short of 160000
    // and -160000.
    const int threads = 8;
    const int steps = 20000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < steps; ++i) {
                counter++;
                down--;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(counter.Get(), threads * steps);
    EXPECT_EQ(down.Get(), -static_cast<long long>(threads) * steps);
}

TEST(ThreadSafeVariableTest, TextAccess)
{
    ThreadSafeVariable<double> rate{3.14159};
    // A precision of -1 gives the default text, while 2 gives "3.14".
    EXPECT_EQ(rate.ToString(-1), "3.14159");
    EXPECT_EQ(rate.ToString(2), "3.14");
    rate.SetFromString("0.25");
    EXPECT_EQ(rate.Get(), 0.25);
    // Text that does not parse throws boost::bad_lexical_cast and leaves the value as it was.
    EXPECT_THROW(rate.SetFromString("fast"), boost::bad_lexical_cast);
    EXPECT_EQ(rate.Get(), 0.25);
    // The lock is released after a failed parse.
    rate.Set(1.0);
    EXPECT_EQ(rate.Get(), 1.0);
}

TEST(ThreadSafeVariableTest, DestructorFiresTheDestroyedSignalWhenPresent)
{
    int fired = 0;
    {
        ThreadSafeVariable<int> value{1};
        // The signal is held by pointer and is created here before connecting to it. Leaving the
        // block destroys the variable and must fire it exactly once.
        value.destroyed_signal.reset(new boost::signals2::signal<void()>);
        value.destroyed_signal->connect([&fired] { ++fired; });
    }
    EXPECT_EQ(fired, 1);
}

// A value whose copy blocks, once armed, until released, so a Get can be held inside the lock.
struct Gate {
    // Guards every field below; the test and the blocked copy both wait on it together with
    // changed.
    std::mutex mutex;
    std::condition_variable changed;
    // Makes the next copy block. That copy clears it, so only one copy ever waits.
    bool armed = false;
    // Set by the blocked copy to tell the test it is inside.
    bool copying = false;
    // Set by the test to let the blocked copy finish.
    bool release = false;
    const void* stored = nullptr;  // the value being copied, i.e. the variable's own
    // The order in which "copied" and "destroyed" happened.
    std::vector<std::string> events;
};

struct BlockingValue {
    Gate* gate = nullptr;

    BlockingValue() = default;
    explicit BlockingValue(Gate* g) : gate(g) {}
    // A copy made without a gate, or while unarmed, returns at once, so building the variable
    // before arming does not block.
    BlockingValue(const BlockingValue& other) : gate(other.gate)
    {
        if (!gate)
            return;
        std::unique_lock<std::mutex> lock(gate->mutex);
        if (!gate->armed)
            return;
        gate->armed = false;
        gate->stored = &other;
        gate->copying = true;
        gate->changed.notify_all();
        // The wait releases the gate mutex, which lets the test take it to set release; "copied"
        // is logged only after that.
        gate->changed.wait(lock, [this] { return gate->release; });
        gate->events.push_back("copied");
    }
    BlockingValue& operator=(const BlockingValue&) = default;
    ~BlockingValue()
    {
        if (!gate)
            return;
        std::lock_guard<std::mutex> lock(gate->mutex);
        // Only the object that was the blocked copy's source logs, so temporaries and the returned
        // copy leave no event.
        if (this == gate->stored)
            gate->events.push_back("destroyed");
    }
};

TEST(ThreadSafeVariableTest, DestructionWaitsForAThreadInsideGet)
{
    Gate gate;
    // The value is copied into the variable before arming, so this construction does not block.
    auto* variable = new ThreadSafeVariable<BlockingValue>(BlockingValue(&gate));
    std::atomic<bool> destroying{false};
    variable->destroyed_signal.reset(new boost::signals2::signal<void()>);
    variable->destroyed_signal->connect([&destroying] { destroying = true; });
    // Arming before the reader thread starts needs no lock, because starting the thread orders
    // this write before the thread's own code.
    gate.armed = true;

    std::thread reader([variable] { variable->Get(); });
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        // Waits until the reader is inside the copy, so the variable's value is in use.
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate.copying; }));
    }
    std::thread destroyer([variable] { delete variable; });
    // Waits until the destructor has begun, as its signal shows, while the reader is still held;
    // only then is the copy released.
    ASSERT_TRUE(testsupport::WaitFor([&] { return destroying.load(); }));
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.release = true;
    }
    gate.changed.notify_all();
    reader.join();
    destroyer.join();
    // The held value must be destroyed only after the copy from it finished: "copied" comes before
    // "destroyed", with nothing else.
    ASSERT_EQ(gate.events.size(), 2u);
    EXPECT_EQ(gate.events[0], "copied");
    EXPECT_EQ(gate.events[1], "destroyed");
}

}  // namespace
