// Keeps what the calling thread writes to std::cerr while an object of this class lives,
// instead of letting it reach the standard error: OpenCV's logger and its decoders write
// there whatever a picture makes them say. Other threads' writes pass on as before. A buffer
// that stands in for a standard stream's later (the log view's) hands on to the catch too. The
// object belongs to the thread that made it; catches nest.
#pragma once

#include <cstddef>
#include <string>

class CerrCatch {
public:
    CerrCatch();
    ~CerrCatch();
    CerrCatch(const CerrCatch&) = delete;
    CerrCatch& operator=(const CerrCatch&) = delete;

    // What was written so far.
    const std::string& Text() const { return text_; }

    // Takes what the thread writes while it is inside a catch; false outside one. For the
    // buffers of the standard streams.
    static bool Take(const char* text, std::size_t size);

private:
    std::string text_;
    CerrCatch* outer_;
};
