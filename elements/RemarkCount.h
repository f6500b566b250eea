// Lets an element log what a decoder says of its file once while the path stays the same, then
// only how many times it was said, when that count reaches 10, 100, 1000 and so on: a file
// rewritten at every frame, each time remarked on, adds a handful of lines to the log, not one
// a frame. After another path it starts again. Not locked: it belongs to the one thread (or
// lock) that makes the element's frames.
#pragma once

#include <cstdint>
#include <string>

class RemarkCount {
public:
    // Called with the path of every frame.
    void Use(const std::string& path)
    {
        if (path == path_)
            return;
        path_ = path;
        times_ = 0;
    }

    // Counts a remark on the current path; whether this one is to be logged.
    bool Count()
    {
        ++times_;
        std::uint64_t power = 1;
        while (power < times_)
            power *= 10;
        return power == times_;
    }

    // The remarks on the current path so far.
    std::uint64_t Times() const { return times_; }

private:
    std::string path_;
    std::uint64_t times_ = 0;
};
