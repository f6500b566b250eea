#pragma once
// Measures elapsed time on the monotonic steady clock, or from time points its owner
// reads on a clock of its own. Each stop watch belongs to one thread; it has no lock.

#include <boost/chrono.hpp>

class StopWatch {
public:
    StopWatch();
    double GetElapsedSeconds() const;
    void Restart();
    // The same, at a time point read on the owner's clock.
    double GetElapsedSeconds(boost::chrono::steady_clock::time_point now) const;
    void Restart(boost::chrono::steady_clock::time_point now);

private:
    boost::chrono::steady_clock::time_point start_;
};
