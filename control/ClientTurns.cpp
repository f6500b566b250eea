/*
 * Wait marks a client's account waiting and asks for a pass. SchedulePass posts at most one Settle
 * at a time, guarded by pass_scheduled_. Settle posts AnswerOneLine one loop pass later.
 * AnswerOneLine answers the chosen client and posts another pass while any client still waits.
 * Leave only erases the client's account.
 */
#include "control/ClientTurns.h"

#include "control/ClientQt.h"

#include <algorithm>
#include <chrono>
#include <utility>

ClientTurns::Clock ClientTurns::SteadyClock()
{
    return [] {
        return static_cast<qint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
}

ClientTurns::ClientTurns(QObject* parent, Clock clock) : QObject(parent), clock_(std::move(clock)) {}

void ClientTurns::Wait(ClientQt* client)
{
    Account& account = accounts_[client];
    if (!account.waiting) {
        account.waiting = true;
        // Only the step into waiting raises the standing, so repeated Wait calls leave it alone.
        // For example, served 5 µs against a floor of 40 µs makes it stand at 40 µs.
        account.served_ns = std::max(account.served_ns, floor_ns_);
    }
    SchedulePass();
}

void ClientTurns::Leave(ClientQt* client)
{
    accounts_.erase(client);
}

void ClientTurns::SchedulePass()
{
    if (pass_scheduled_)
        return;
    pass_scheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Settle(); }, Qt::QueuedConnection);
}

void ClientTurns::Settle()
{
    // The loop reads the sockets after the events posted before the read, so the line is
    // chosen one pass later: by then, what arrived during the last line has been read.
    QMetaObject::invokeMethod(
        this, [this] { AnswerOneLine(); }, Qt::QueuedConnection);
}

void ClientTurns::AnswerOneLine()
{
    // Cleared before the answer, so a Wait made during the line posts a new pass.
    pass_scheduled_ = false;
    ClientQt* client = NextWaiting();
    if (client == nullptr)
        return;
    // The floor takes the chosen client's standing before its new line is added to it.
    floor_ns_ = std::max(floor_ns_, accounts_[client].served_ns);
    const qint64 line_start = clock_();
    const bool more = client->AnswerOneLine();
    // The answer may have dropped the client, but it goes only later.
    const auto found = accounts_.find(client);
    if (found != accounts_.end()) {
        // A line timed at 200 ns counts as 1000 ns. When more is false, the client stays idle
        // until its next Wait.
        found->second.last_line_ns = std::max(clock_() - line_start, kLeastLineNanoseconds);
        found->second.served_ns += found->second.last_line_ns;
        found->second.waiting = more;
    }
    if (NextWaiting() != nullptr)
        SchedulePass();
}

ClientTurns::TurnKey ClientTurns::KeyOf(const Account& account)
{
    // For example, served 10 µs with a last line of 2 µs gives (12, 2); served 8 with a last line
    // of 6 gives (14, 6), so the first goes first.
    return TurnKey(account.served_ns + account.last_line_ns, account.last_line_ns);
}

ClientQt* ClientTurns::NextWaiting()
{
    ClientQt* least = nullptr;
    TurnKey least_key;
    for (const auto& entry : accounts_) {
        const TurnKey key = KeyOf(entry.second);
        // Of keys that tie exactly, whichever the map yields first wins.
        if (entry.second.waiting && (least == nullptr || key < least_key)) {
            least = entry.first;
            least_key = key;
        }
    }
    return least;
}
