#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C) into a Qt signal on
// the event loop's thread, so that the application closes as its window's close does. The
// handler only writes the signal's number into a pipe, which a socket notifier reads on the
// thread that made the object. One object at a time; it owns the pipe, and puts the signals'
// old handlers back when it goes.

#include <QObject>

#include <signal.h>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    // On the event loop, once for each signal that arrived.
    void Received(int number);

private slots:
    void ReadPipe();

private:
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction old_[3] = {};
};
