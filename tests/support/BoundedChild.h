// Runs a test's checks in a child process that the system ends when it takes longer than a
// minute (only a guard against a hang) or grows by more than a gigabyte, so code that blocks
// or reads without end fails the test instead of hanging it or exhausting the machine. A child may also lower
// its own limits (file size, say) without touching the test program.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "support/TestSupport.h"

namespace testsupport {

// The child's body: bounded, then the checks; exits 0 only when none of them failed.
inline void RunBounded(const std::function<void()>& checks)
{
    alarm(60);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t grown =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1ULL << 30);
    const rlimit memory{grown, grown};
    setrlimit(RLIMIT_AS, &memory);
    checks();
    std::fflush(nullptr);
    // No exit handlers: the child's result is its checks alone.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
}

// Lowers the file-size limit of the process for its lifetime, with SIGXFSZ ignored, so a
// write past it fails as on a full disk; for a child of RunBounded only. Restored afterwards,
// so the child's own output is not cut.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
};

// Waits for the forked child to end (status: how); past the child's own minute it is killed and
// the test fails: only a guard against a hang.
inline bool WaitForChild(pid_t child, int& status)
{
    if (WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, std::chrono::minutes(2)))
        return true;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the child did not end";
    return false;
}

// Runs the code in a fork of the test program that the system kills (SIGXFSZ) as soon as it
// writes a file past the given size, as a kill half-way through a write would; whether it
// ended so. The fork leaves without exit handlers, so the test's own objects stay as they are.
inline bool KilledWritingPast(rlim_t bytes, const std::function<void()>& code)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The signal stands for a kill: no core file is written.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::prctl(PR_SET_DUMPABLE, 0);
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &size);
        code();
        ::_exit(0);
    }
    int status = 0;
    return WaitForChild(child, status) && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// Runs the code in a fork of the test program, as a run of its own that starts from the test's
// state; whether it returned true. Bounded as above; no exit handlers run in the fork.
inline bool SucceedsInFork(const std::function<bool()>& code)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        alarm(60);
        const bool succeeded = code();
        std::fflush(nullptr);
        ::_exit(succeeded ? 0 : 1);
    }
    int status = 0;
    return WaitForChild(child, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport

// The checks run in a fresh child process of the test program, bounded as above.
#define EXPECT_BOUNDED_IN_CHILD(checks)                                                                      \
    do {                                                                                                     \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                      \
        EXPECT_EXIT(::testsupport::RunBounded(checks), ::testing::ExitedWithCode(0), "");                    \
    } while (false)
