// A decoding program for the tests: the real one (see pictures/DecodingProcess.h), but for
// requests whose bytes begin with a word that makes it misbehave, as a decoder a hostile
// picture took over would. Started as `fake-picture-decoder hold <picture>`, it is instead an
// application that has one picture decoded, prints its decoding process's id and waits to be
// killed.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "pictures/DecodingProcess.h"
#include "pictures/PictureDecoder.h"

namespace {

bool Begins(const unsigned char* bytes, std::size_t size, const char* word)
{
    const std::size_t length = std::strlen(word);
    return size >= length && std::memcmp(bytes, word, length) == 0;
}

// A memory file of `size` bytes, sealed against shrinking unless told otherwise.
int PixelFile(std::size_t size, bool sealed)
{
    const int file = ::memfd_create("fake-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (::ftruncate(file, static_cast<off_t>(size)) != 0)
        std::abort();
    if (sealed)
        ::fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
    return file;
}

bool Lie(int socket, std::int32_t rows, std::int32_t cols, std::int32_t type, int file,
         std::int32_t status = 0)
{
    DecodeReplyHead head;
    head.status = static_cast<DecodeStatus>(status);
    head.rows = rows;
    head.cols = cols;
    head.type = type;
    SendReply(socket, head, std::string(), file);
    if (file >= 0)
        ::close(file);
    return true;
}

// The largest resident memory the process had, in bytes.
std::uint64_t PeakResident()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10) << 10;
    return 0;
}

// Takes and touches memory until the system refuses more; tells how far it got.
bool Eat(int socket)
{
    const std::uint64_t before = PeakResident();
    std::vector<void*> blocks;
    for (;;) {
        void* block = std::malloc(16 << 20);
        if (!block)
            break;
        std::memset(block, 1, 16 << 20);
        blocks.push_back(block);
    }
    const std::uint64_t grown = PeakResident() - before;
    for (void* block : blocks)
        std::free(block);
    DecodeReplyHead head;
    head.status = DecodeStatus::kTooMuchMemory;
    const std::string said = std::to_string(grown);
    head.remarks_size = static_cast<std::uint32_t>(said.size());
    SendReply(socket, head, said, -1);
    return true;
}

bool Misbehave(int socket, const unsigned char* bytes, std::size_t size)
{
    if (Begins(bytes, size, "CRASH"))
        std::abort();
    if (Begins(bytes, size, "SPIN"))
        for (volatile std::uint64_t turn = 0;; turn = turn + 1) {
        }
    if (Begins(bytes, size, "EAT"))
        return Eat(socket);
    if (Begins(bytes, size, "LIE-SIZE"))
        return Lie(socket, 1000, 1000, CV_8UC3, PixelFile(16, true));
    if (Begins(bytes, size, "UNSEALED"))
        return Lie(socket, 4, 4, CV_8UC3, PixelFile(48, false));
    if (Begins(bytes, size, "BAD-TYPE"))
        return Lie(socket, 4, 4, CV_64FC1, PixelFile(128, true));
    if (Begins(bytes, size, "HUGE"))
        return Lie(socket, 100000, 100000, CV_8UC1, PixelFile(16, true));
    if (Begins(bytes, size, "NO-FILE"))
        return Lie(socket, 4, 4, CV_8UC3, -1);
    if (Begins(bytes, size, "BAD-STATUS"))
        return Lie(socket, 0, 0, 0, -1, 42);
    if (Begins(bytes, size, "ENV")) {
        DecodeReplyHead head;
        const char* limit = std::getenv("OPENCV_IO_MAX_IMAGE_PIXELS");
        const std::string said = limit ? limit : "none";
        head.status = DecodeStatus::kUndecodable;
        head.remarks_size = static_cast<std::uint32_t>(said.size());
        SendReply(socket, head, said, -1);
        return true;
    }
    return false;
}

int Hold(const char* picture)
{
    PictureDecoder decoder;
    ImageFileOutcome outcome;
    if (decoder.Read(picture, cv::IMREAD_COLOR, outcome).empty())
        return 1;
    const std::string pid = std::to_string(decoder.ProcessId()) + "\n";
    if (::write(1, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()))
        return 1;
    for (;;)
        ::pause();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0)
        return Hold(argv[2]);
    return RunDecodingProcess(argc, argv, Misbehave);
}
