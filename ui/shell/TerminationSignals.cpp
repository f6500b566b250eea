/*
 * Delivers each caught signal's number as one byte through a non-blocking pipe: the handler writes
 * it, and a socket notifier on the read end calls ReadPipe on the event loop, which emits Received
 * per byte. The constructor installs the handler and keeps the old ones, which the destructor
 * restores before closing the pipe.
 */
#include "ui/shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The pipe's end that the handler writes to; -1 while no object lives.
volatile sig_atomic_t write_end = -1;

// Only what is safe in a handler: one write, errno kept for the code it interrupted.
void OnSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (write_end >= 0)
        static_cast<void>(::write(write_end, &byte, 1));
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    write_end = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::ReadPipe);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &old_[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (pipe_[0] < 0)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &old_[i], nullptr);
    // Cleared only after the old handlers are back, and before the pipe closes.
    write_end = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::ReadPipe()
{
    unsigned char byte = 0;
    // The read end is non-blocking, so this drains every queued byte and then stops.
    while (::read(pipe_[0], &byte, 1) == 1)
        emit Received(byte);
}
