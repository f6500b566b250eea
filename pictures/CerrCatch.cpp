#include "pictures/CerrCatch.h"

#include <cstddef>
#include <iostream>
#include <streambuf>

namespace {

thread_local CerrCatch* current = nullptr;

// Stands in for std::cerr's buffer: hands each write to the thread's catch, or to the buffer
// it replaced. It buffers nothing, so threads share no state in it.
class ThreadRouter : public std::streambuf {
public:
    explicit ThreadRouter(std::streambuf* original) : original_(original) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        if (CerrCatch::Take(&character, 1))
            return c;
        return original_->sputc(character);
    }
    std::streamsize xsputn(const char* text, std::streamsize size) override
    {
        if (CerrCatch::Take(text, static_cast<std::size_t>(size)))
            return size;
        return original_->sputn(text, size);
    }
    int sync() override { return current ? 0 : original_->pubsync(); }

private:
    std::streambuf* original_;
};

// Put in place before main, while one thread runs, and kept for the life of the process, as
// std::cerr is.
[[maybe_unused]] const bool kRouted = [] {
    std::cerr.rdbuf(new ThreadRouter(std::cerr.rdbuf()));
    return true;
}();

}  // namespace

CerrCatch::CerrCatch() : outer_(current)
{
    current = this;
}

CerrCatch::~CerrCatch()
{
    current = outer_;
}

bool CerrCatch::Take(const char* text, std::size_t size)
{
    if (!current)
        return false;
    current->text_.append(text, size);
    return true;
}
