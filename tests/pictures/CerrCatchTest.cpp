/*
 * Checks that a CerrCatch keeps only what its own thread writes to std::cerr while it lives.
 * Earlier and later writes, and other threads' writes, still reach standard error. A nested catch
 * takes everything written while it lives.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <thread>

#include "pictures/CerrCatch.h"

namespace {

TEST(CerrCatchTest, KeepsOnlyWhatItsOwnThreadWritesWhileItLives)
{
    testing::internal::CaptureStderr();
    std::cerr << "before ";
    std::string kept;
    {
        CerrCatch caught;
        std::cerr << "inside " << 42 << std::endl;
        // Written on another thread, so it passes the catch and reaches the captured standard
        // error between "before" and "after".
        std::thread([] { std::cerr << "other thread "; }).join();
        std::cerr.put('!');
        kept = caught.Text();
    }
    std::cerr << "after";
    EXPECT_EQ("inside 42\n!", kept);
    EXPECT_EQ("before other thread after", testing::internal::GetCapturedStderr());
}

TEST(CerrCatchTest, AnInnerCatchTakesWhatIsWrittenWhileItLives)
{
    CerrCatch outer;
    std::cerr << "a";
    {
        CerrCatch inner;
        std::cerr << "b";
        EXPECT_EQ("b", inner.Text());
    }
    std::cerr << "c";
    // "b" went only to the inner catch, so the outer one holds just "a" and "c".
    EXPECT_EQ("ac", outer.Text());
}

}  // namespace
