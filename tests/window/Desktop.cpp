/*
 * Drives the real application from outside. Shell helpers run commands through std::system and
 * popen. Application forks the executable with its own HOME and log file and reaps it with
 * waitpid. Screen captures the root window with import and moves the pointer and types with
 * xdotool, numbering each kept shot from its own counter. The pixel helpers scan the captured
 * QImages. WaitForWindow, WaitForExit and the destructor all go through Ended, which keeps the
 * exit status so that the child is reaped once.
 */
#include "Desktop.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

namespace desktop {

int Shell(const std::string& command)
{
    // -1 when the shell did not exit normally, for example when a signal ended it.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer;
        // fgets stops at each newline or after 255 characters, so long lines arrive in pieces that
        // append in order; the command's exit status is dropped.
        while (std::fgets(buffer.data(), buffer.size(), pipe))
            text += buffer.data();
        pclose(pipe);
    }
    return text;
}

Outcome Run(const std::string& command)
{
    Outcome outcome;
    // mkstemp replaces the six X's with a unique name and creates the file; only the name is
    // needed, so its descriptor is closed at once.
    char errors[] = "/tmp/desktop-errors-XXXXXX";
    const int fd = mkstemp(errors);
    if (fd < 0)
        return outcome;
    close(fd);
    // Standard error goes to that file while standard output comes through the pipe, keeping the
    // two apart; when popen fails the status stays -1.
    if (FILE* pipe = popen((command + " 2>" + Quoted(errors)).c_str(), "r")) {
        std::array<char, 256> buffer;
        while (std::fgets(buffer.data(), buffer.size(), pipe))
            outcome.output += buffer.data();
        const int status = pclose(pipe);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream file(errors);
    outcome.errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::remove(errors);
    return outcome;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // Each quote closes the quoted text, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Application::Application(const std::string& executable, const std::string& home, const std::string& log)
{
    // In the parent pid_ holds the child's id, or -1 when fork failed, which every later member
    // treats as not running.
    pid_ = fork();
    if (pid_ == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        setenv("HOME", home.c_str(), 1);
        // Unset so the application uses its default platform rather than one that the test's own
        // environment chose.
        unsetenv("QT_QPA_PLATFORM");
        execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed; _exit leaves the parent's copied stdio buffers and exit
        // handlers alone.
        _exit(127);
    }
}

Application::~Application()
{
    if (pid_ > 0) {
        // Killed and then reaped so that no zombie is left; skipped once Ended has reaped it.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Application::Ended()
{
    int status = 0;
    // Returns true at once when the child is already reaped, and false while it still runs
    // (waitpid gives 0) or when waitpid fails.
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_)
        return pid_ <= 0;
    pid_ = -1;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::string Application::WaitForWindow()
{
    using std::chrono::steady_clock;
    constexpr int kTimedOut = 124;  // timeout's status when it ended the search
    const auto end = steady_clock::now() + kHangGuard;
    int searches = 0;
    std::string last_said;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - steady_clock::now()).count();
        if (left < 1 || Ended())
            break;
        // In slices, to see a process that ended; a search also gives up on an X error, such as
        // a window that went while it looked.
        const Outcome found = Run("timeout " + std::to_string(std::min<long long>(left, 5)) +
                                  " xdotool search --sync --onlyvisible --name '^Orvane - '");
        // Each search runs for at most min(left, 5) seconds, so with 120 seconds left it is cut at
        // 5 and the loop comes back to check Ended. Only the first line of the output is taken as
        // the id.
        const std::string id = found.output.substr(0, found.output.find('\n'));
        if (!id.empty())
            return id;
        ++searches;
        // 124 means the slice ran out with nothing shown, which is routine: the search is tried
        // again at once, with no message.
        if (found.status == kTimedOut)
            continue;
        const std::string said = "status " + std::to_string(found.status) +
                                 (found.errors.empty() ? std::string() : ", it said: " + found.errors);
        // A message is written only when what the search said has changed, so a stuck failure is
        // logged once.
        if (said != last_said)
            std::cerr << "window search " << searches << " ended early with nothing, " << said << "\n";
        last_said = said;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::cerr << "no window after " << searches << " searches";
    if (Ended())
        std::cerr << "; the application ended with status " << exit_status_ << " before its window showed";
    std::cerr << "\n";
    return "";
}

int Application::WaitForExit()
{
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (!Ended() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The status is returned only when the child was reaped; a child still running when the guard
    // ends gives -1.
    return pid_ <= 0 ? exit_status_ : -1;
}

void Application::Signal(int number)
{
    // Guarded because kill with -1 would signal every process the user may signal.
    if (pid_ > 0)
        kill(pid_, number);
}

QImage Screen::Shot(const std::string& step)
{
    char number[16];
    // Two digits, counted from 1: the third shot is "03-step.png".
    std::snprintf(number, sizeof number, "%02d-", ++count_);
    const std::string path = folder_ + "/" + number + step + ".png";
    Shell("import -window root " + Quoted(path));
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

QImage Screen::ShotWhen(const std::string& step, const std::function<bool(const QImage&)>& condition)
{
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    const std::string path = folder_ + "/latest.png";
    QImage image;
    do {
        Shell("import -window root " + Quoted(path));
        image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        if (!image.isNull() && condition(image))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    std::remove(path.c_str());
    // The working file is removed and a fresh numbered shot is taken, so the returned picture is a
    // new capture made after the condition held, and callers check it again.
    return Shot(step);
}

namespace {

std::string At(QPoint at)
{
    return std::to_string(at.x()) + " " + std::to_string(at.y());
}

}  // namespace

void Screen::Click(QPoint at)
{
    Shell("xdotool mousemove --sync " + At(at) + " click 1");
}

void Screen::DoubleClick(QPoint at)
{
    Shell("xdotool mousemove --sync " + At(at) + " click --repeat 2 --delay 80 1");
}

void Screen::Drag(QPoint from, QPoint to)
{
    std::ostringstream command;
    command << "xdotool mousemove --sync " << At(from) << " mousedown 1";
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        // Point i of 20 on the straight line: from (0, 0) to (100, 40), step 1 is (5, 2) and step
        // 20 lands on to.
        const QPoint step = from + (to - from) * i / steps;
        command << " sleep 0.03 mousemove " << At(step);
    }
    command << " sleep 0.1 mouseup 1";
    Shell(command.str());
}

void Screen::Type(const std::string& text)
{
    Shell("xdotool type --delay 40 " + Quoted(text));
}

void Screen::Key(const std::string& keys)
{
    // Left unquoted so that several space-separated names, such as "Up Return", are pressed in
    // turn.
    Shell("xdotool key --delay 60 " + keys);
}

std::vector<QRect> Blobs(const QImage& image, QRect area, const std::function<bool(QRgb)>& match,
                         int min_pixels)
{
    area &= image.rect();
    std::vector<char> seen(static_cast<std::size_t>(area.width()) * area.height(), 0);
    auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y - area.top()) * area.width() + (x - area.left());
    };
    std::vector<QRect> blobs;
    std::vector<QPoint> stack;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index(x, y)] || !match(image.pixel(x, y)))
                continue;
            QRect box(x, y, 1, 1);
            int pixels = 0;
            stack.assign(1, QPoint(x, y));
            // Marked when pushed, not when popped, so each pixel enters the stack once.
            seen[index(x, y)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++pixels;
                box |= QRect(p, QSize(1, 1));
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + d;
                    if (area.contains(n) && !seen[index(n.x(), n.y())] && match(image.pixel(n))) {
                        seen[index(n.x(), n.y())] = 1;
                        stack.push_back(n);
                    }
                }
            }
            // Smaller groups are dropped but stay marked, so they are not scanned again.
            if (pixels >= min_pixels)
                blobs.push_back(box);
        }
    }
    std::sort(blobs.begin(), blobs.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    return blobs;
}

int Count(const QImage& image, QRect area, const std::function<bool(QRgb)>& match)
{
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += match(image.pixel(x, y)) ? 1 : 0;
    return count;
}

QRect Changed(const QImage& before, const QImage& after, QRect area)
{
    area &= before.rect() & after.rect();
    QRect changed;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = before.pixel(x, y);
            const QRgb b = after.pixel(x, y);
            // The summed channel differences must exceed 30: (0, 0, 200) against (10, 10, 215)
            // sums to 35 and counts, while against (10, 10, 205) it sums to 25 and does not. Alpha
            // is ignored, and no change leaves a null rectangle.
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) >
                30)
                changed |= QRect(x, y, 1, 1);
        }
    return changed;
}

}  // namespace desktop
