// Takes turns between the TCP clients of one server: one command line per pass of the
// event loop for all of them together, with a pass between two lines in which the loop
// reads every socket, so a line that arrived meanwhile is known before the next is chosen.
// The next line is that of the waiting client that would stand lowest after it, taking the
// line to cost what its client's last one did; a client stands at the time its lines have
// taken so far. A client that starts waiting is first raised to the highest standing any
// chosen client has had, so an idle client banks no credit; a costly one that comes back
// then stands a costly line above every cheap one already waiting, however many come back
// at once. Of two that would stand level the one whose last line was cheaper goes first.
// A client whose lines cost less than half of another's is thus answered before that
// other's next line, and waits behind at most the line that was running when its own
// arrived. Owned by the server; it knows its clients only while they are alive.
#pragma once

#include <QObject>

#include <functional>
#include <unordered_map>
#include <utility>

class ClientQt;

class ClientTurns : public QObject {
public:
    // Nanoseconds on a clock that never goes back; a line costs the time it reads across it.
    using Clock = std::function<qint64()>;
    static Clock SteadyClock();

    explicit ClientTurns(QObject* parent = nullptr, Clock clock = SteadyClock());

    // The client has lines to answer (or bytes to cut into lines).
    void Wait(ClientQt* client);
    // The client is going; it is never asked again.
    void Leave(ClientQt* client);

    // Every line counts at least this much, so lines too quick to time still take turns.
    static constexpr qint64 kLeastLineNanoseconds = 1000;

private:
    struct Account {
        qint64 served_ns = 0;     // its standing: time its lines have taken
        qint64 last_line_ns = 0;  // time its last line took
        bool waiting = false;
    };
    using TurnKey = std::pair<qint64, qint64>;
    static TurnKey KeyOf(const Account& account);

    void SchedulePass();
    // Lets the loop read the sockets once, then answers one line.
    void Settle();
    void AnswerOneLine();
    ClientQt* NextWaiting();

    Clock clock_;
    std::unordered_map<ClientQt*, Account> accounts_;
    qint64 floor_ns_ = 0;  // the highest standing a chosen client has had when chosen
    bool pass_scheduled_ = false;
};
