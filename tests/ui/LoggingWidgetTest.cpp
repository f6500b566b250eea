/*
 * Checks that a LoggingWidget shows text written to std::cout, std::cerr, std::clog and FILE_LOG
 * from any thread, each line once and whole, and that text written inside a CerrCatch stays with
 * that catch. The fixture shows one widget at a fixed size, and Settle writes a marker and waits
 * for it, so checks made after it see every earlier write. Other tests cover the line cap, a burst
 * ten times that cap, following the newest line unless the text box has focus, and where text goes
 * once a widget is destroyed. The last two tests call LoggingWidget::NewestLines and
 * LockedStreamBuffer directly: Take drains what was collected, ForwardTo sends pending and later
 * text to another buffer, and Collect starts collecting again.
 */
#include "ui/panels/LoggingWidget.h"

#include "core/FILELog.h"
#include "pictures/CerrCatch.h"
#include "ui/panels/LockedStreamBuffer.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using windowtest::WaitForGui;

namespace {

// QString::count counts non-overlapping matches, so the tests can prove a line arrived exactly
// once, not merely that it arrived.
int Occurrences(const QString& text, const QString& part)
{
    return text.count(part);
}

class LoggingWidgetTest : public ::testing::Test {
protected:
    // The widget is shown at a fixed size so its text box has a viewport and a scroll bar with a
    // real range for the scrolling checks.
    LoggingWidgetTest() : view_(new LoggingWidget)
    {
        view_->resize(400, 200);
        view_->show();
    }

    // The whole document of the text box, not only the lines in view.
    QString Shown() const { return view_->TextBox()->toPlainText(); }

    // False when the part never appears within WaitForGui's wait.
    bool WaitUntilShown(const QString& part)
    {
        return WaitForGui([&] { return Shown().contains(part); });
    }

    // Writes a marker line to std::cout and waits for it: every tick before has run.
    void Settle(const std::string& marker)
    {
        std::cout << marker << std::endl;
        // ASSERT_TRUE in a void helper returns only from Settle, so a missing marker is a failure
        // but the calling test goes on.
        ASSERT_TRUE(WaitUntilShown(QString::fromStdString(marker)));
    }

    std::unique_ptr<LoggingWidget> view_;
};

}  // namespace

TEST_F(LoggingWidgetTest, ALineFromAnotherThreadShowsOnce)
{
    struct Case {
        std::ostream* stream;
        std::string line;
    };
    const std::vector<Case> cases = {
        {&std::cerr, "from a thread on cerr"},
        {&std::cout, "from a thread on cout"},
        {&std::clog, "from a thread on clog"},
    };
    for (const Case& c : cases) {
        // Each writer is joined before the wait, and std::endl flushes, so the line is complete in
        // its stream before the view is checked.
        std::thread writer([&] { *c.stream << c.line << std::endl; });
        writer.join();
        EXPECT_TRUE(WaitUntilShown(QString::fromStdString(c.line))) << c.line;
    }
    // Counting only after the settle gives a second copy of a line time to arrive, so a duplicate
    // would be caught.
    Settle("settled");
    for (const Case& c : cases)
        EXPECT_EQ(Occurrences(Shown(), QString::fromStdString(c.line)), 1) << c.line;
}

TEST_F(LoggingWidgetTest, ALogLineShowsOnce)
{
    // A FILE_LOG line written from another thread must show exactly once in the view.
    std::thread writer([] { FILE_LOG(logINFO) << "a logged line"; });
    writer.join();
    ASSERT_TRUE(WaitUntilShown("a logged line"));
    Settle("after the log line");
    EXPECT_EQ(Occurrences(Shown(), "a logged line"), 1);
}

TEST_F(LoggingWidgetTest, ALoneSpaceWaitsForMoreText)
{
    // The lone space is neither flushed nor ended, so the buffer holds it back instead of showing
    // or dropping it; once "x" follows, both show together as " x".
    std::cerr << " ";
    Settle("marker one");
    EXPECT_FALSE(Shown().contains(" x"));
    std::cerr << "x" << std::flush;
    ASSERT_TRUE(WaitUntilShown(" x"));
}

// A picture decoder's messages are its own to report: they never show as the raw text.
TEST_F(LoggingWidgetTest, WhatAThreadWritesInsideADecodersCatchStaysInTheCatch)
{
    std::string caught;
    {
        // While this catch exists, std::cerr writes go to it; its text is read before the scope
        // ends.
        CerrCatch decoding;
        std::cerr << "said while decoding" << std::endl;
        caught = decoding.Text();
    }
    // Settling after the catch is gone gives any leaked text time to reach the view before the
    // check.
    Settle("after the decode");
    EXPECT_EQ("said while decoding\n", caught);
    EXPECT_FALSE(Shown().contains("said while decoding"));
}

TEST_F(LoggingWidgetTest, FollowsTheNewestLineUnlessFocused)
{
    // None of these writes flushes; Settle's std::endl flushes them together with the marker.
    for (int i = 0; i < 200; ++i)
        std::cout << "filler " << i << "\n";
    Settle("filled");
    QScrollBar* bar = view_->TextBox()->verticalScrollBar();
    // The text box lays the new text out after the tick that inserted it.
    EXPECT_TRUE(WaitForGui([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    // The text box can take focus only in the active window, so the window is made active before
    // focus is asked for.
    QApplication::setActiveWindow(view_.get());
    view_->TextBox()->setFocus();
    ASSERT_TRUE(WaitForGui([&] { return view_->TextBox()->hasFocus(); }));
    // Scrolled to the top while focused: new text must leave the bar where the reader put it.
    bar->setValue(0);
    for (int i = 0; i < 200; ++i)
        std::cout << "while reading " << i << "\n";
    Settle("read on");
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(LoggingWidgetTest, KeepsTheNewestTenThousandLines)
{
    const int lines = LoggingWidget::kMaxLines + 500;
    std::ostringstream text;
    for (int i = 0; i < lines; ++i)
        text << "line " << i << "\n";
    std::cout << text.str();
    Settle("last");
    EXPECT_LE(view_->TextBox()->blockCount(), LoggingWidget::kMaxLines);
    EXPECT_FALSE(Shown().contains("line 499\n"));
    EXPECT_TRUE(Shown().contains("line " + QString::number(lines - 1) + "\n"));
}

TEST_F(LoggingWidgetTest, AHugeBurstKeepsItsNewestLines)
{
    // Ten times what the view keeps, arriving in one tick.
    std::ostringstream text;
    // The whole burst is one string written at once, so it reaches the view in a single update.
    for (int i = 0; i < 10 * LoggingWidget::kMaxLines; ++i)
        text << "burst line " << i << "\n";
    std::cout << text.str() << "burst end" << std::endl;
    ASSERT_TRUE(WaitUntilShown("burst end"));
    EXPECT_TRUE(Shown().contains("burst line " + QString::number(10 * LoggingWidget::kMaxLines - 1)));
    EXPECT_LE(view_->TextBox()->blockCount(), LoggingWidget::kMaxLines);
}

TEST_F(LoggingWidgetTest, ConcurrentWritersEachLandWholeLines)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // Each line is built first and written with one <<, so the check is that such a write is
        // never split or interleaved with another thread's.
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                std::cout << ("writer " + std::to_string(t) + " line " + std::to_string(i) + "\n");
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    Settle("all written");
    const QStringList shown = Shown().split('\n');
    int written = 0;
    for (const QString& line : shown) {
        if (line.startsWith("writer ")) {
            ++written;
            // One digit for the writer suffices, as kThreads is 4; any interleaved line would fail
            // the exact match.
            EXPECT_TRUE(QRegExp("writer \\d line \\d+").exactMatch(line)) << line.toStdString();
        }
    }
    // 4 threads times 300 lines is 1200: no line may be lost.
    EXPECT_EQ(written, kThreads * kLines);
}

TEST(LoggingWidgetLifetimeTest, PrintingWhileViewsComeAndGoIsSafe)
{
    // Leaked on purpose: the captured std::clog forwards to it for the rest of the program.
    auto* original = new std::stringbuf;
    std::clog.rdbuf(original);
    std::atomic<bool> stop{false};
    std::thread printer([&] {
        while (!stop)
            std::clog << "printing during shutdown\n";
    });
    // Twenty views are made and destroyed while the printer keeps writing; UpdateLog moves
    // whatever each view collected into its text box.
    for (int i = 0; i < 20; ++i) {
        LoggingWidget view;
        view.UpdateLog();
    }
    stop = true;
    printer.join();
    std::clog << "after the views" << std::flush;
    // The last view gone, every line reaches the original buffer whole.
    const std::string text = original->str();
    const std::string line = "printing during shutdown\n";
    std::size_t at = 0;
    // Skips whole copies of the printed line; a torn or interleaved line stops the loop early and
    // leaves a remainder, so the check after it fails.
    while (text.compare(at, line.size(), line) == 0)
        at += line.size();
    EXPECT_EQ(text.substr(at), "after the views");
}

TEST(LoggingWidgetLifetimeTest, OnceTheViewIsGoneTextReachesTheOriginalBuffer)
{
    // Leaked on purpose: the captured std::cout forwards to it for the rest of the program.
    auto* original = new std::stringbuf;
    std::cout.rdbuf(original);
    {
        LoggingWidget view;
        std::cout << "collected";
        // "collected" is taken into the view; "left behind" is written after that and is never
        // taken.
        view.UpdateLog();
        EXPECT_TRUE(view.TextBox()->toPlainText().contains("collected"));
        std::cout << "left behind";
    }
    std::cout << " after the view" << std::flush;
    // Text the view never took, together with later writes, must reach the buffer that was
    // installed before the view.
    EXPECT_EQ(original->str(), "left behind after the view");
}

TEST(LoggingWidgetLinesTest, ABurstIsCutToItsNewestLinesBeforeItIsShown)
{
    // NewestLines keeps the newest n finished lines plus any unfinished tail: "a\nb\nc" with n = 1
    // keeps the finished "b\n" and the tail "c". Input without any line end, and empty input, come
    // back unchanged.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"a\nb\nc\n", 2, "b\nc\n"},        {"a\nb\nc\n", 3, "a\nb\nc\n"},
        {"a\nb\nc\n", 5, "a\nb\nc\n"},     {"a\nb\nc", 1, "b\nc"},
        {"a\nb\nc", 2, "a\nb\nc"},         {"\n\n\n", 1, "\n"},
        {"no line end", 1, "no line end"}, {"", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoggingWidget::NewestLines(std::get<0>(c), std::get<1>(c)), std::get<2>(c))
            << std::get<0>(c);
}

TEST(LockedStreamBufferTest, CollectsForwardsAndKeepsALoneSpace)
{
    LockedStreamBuffer buffer;
    std::ostream stream(&buffer);
    // A lone space is held back: Take returns nothing until more text follows.
    stream << " ";
    EXPECT_EQ(buffer.Take(), "");
    stream << 'a' << "bc";
    // Take empties the buffer, so a second Take returns nothing.
    EXPECT_EQ(buffer.Take(), " abc");
    EXPECT_EQ(buffer.Take(), "");

    std::stringbuf target;
    stream << "kept";
    // ForwardTo sends the pending "kept" on first, then passes later writes through; Take finds
    // nothing meanwhile.
    buffer.ForwardTo(&target);
    stream << " and forwarded" << std::flush;
    EXPECT_EQ(target.str(), "kept and forwarded");
    EXPECT_EQ(buffer.Take(), "");
    // Collect stops the forwarding: later text stays in the buffer and the target does not grow.
    buffer.Collect();
    stream << "collected again";
    EXPECT_EQ(buffer.Take(), "collected again");
    EXPECT_EQ(target.str(), "kept and forwarded");
}
