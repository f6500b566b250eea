#include "pictures/DecodingProcess.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include "core/RegularFile.h"
#include "pictures/AddressSanitizer.h"
#include "pictures/DecoderWire.h"
#include "pictures/MediaProbe.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureDecode.h"

namespace {

std::atomic<std::uint64_t> refused_allocations{0};

// A decoder that gives up on a refused allocation by aborting or by touching what it did not
// get still went beyond the memory a picture may take.
void OnFatalSignal(int signal)
{
    if (refused_allocations.load() > 0)
        _exit(kOutOfMemoryExit);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void CatchFatalSignals()
{
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        ::signal(signal, OnFatalSignal);
}

// Descriptors the application left open without close-on-exec are none of the decoder's.
void CloseInherited()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, kDecoderSocket + 1, ~0U, 0) == 0)
        return;
#endif
    for (int descriptor = kDecoderSocket + 1; descriptor < 4096; ++descriptor)
        ::close(descriptor);
}

#ifndef ORVANE_ADDRESS_SANITIZER
// The address space the process takes now, its libraries loaded.
std::uint64_t AddressSpaceBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}
#endif

// For good: a hard limit the process cannot raise again. Address sanitizer builds reserve
// terabytes of shadow; there the application starts the program with the sanitizer's own
// allocation limit instead.
void LimitMemory(std::uint64_t allowed_bytes)
{
#ifndef ORVANE_ADDRESS_SANITIZER
    const rlim_t limit = AddressSpaceBytes() + allowed_bytes;
    const rlimit memory{limit, limit};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
}

// The message of a line of OpenCV's logger, "[ WARN:0@0.1] global <file> (<line>) <function>
// <message>"; any other line as it is.
std::string MessageOf(const std::string& line)
{
    if (line.empty() || line[0] != '[')
        return line;
    const std::size_t number_end = line.find(") ");
    const std::size_t function_end =
        number_end == std::string::npos ? number_end : line.find(' ', number_end + 2);
    return function_end == std::string::npos ? line : line.substr(function_end + 1);
}

// The messages of the lines, joined by "; ".
std::string Messages(const std::string& text)
{
    std::istringstream lines(text);
    std::string joined;
    for (std::string line; std::getline(lines, line);) {
        const std::string message = MessageOf(line);
        if (!message.empty())
            joined += (joined.empty() ? "" : "; ") + message;
    }
    return joined;
}

// A new memory file for pixels; -1 when it cannot be made.
int NewPixelFile(std::size_t bytes)
{
    const int file = ::memfd_create("orvane-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file >= 0 && ::ftruncate(file, static_cast<off_t>(bytes)) == 0)
        return file;
    if (file >= 0)
        ::close(file);
    return -1;
}

// Sealed so that it can neither shrink under the application's mapping nor change; -1 when
// it cannot be (and then closed).
int Sealed(int file)
{
    if (file >= 0 &&
        ::fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0)
        return file;
    if (file >= 0)
        ::close(file);
    return -1;
}

// Where a picture is decoded in place: a memory file, mapped while the decode writes into it.
class PixelPlace {
public:
    ~PixelPlace()
    {
        Unmap();
        if (file_ >= 0)
            ::close(file_);
    }

    cv::Mat Make(int rows, int cols, int type)
    {
        const std::size_t bytes = std::size_t(rows) * std::size_t(cols) * CV_ELEM_SIZE(type);
        file_ = NewPixelFile(bytes);
        void* mapped =
            file_ < 0 ? MAP_FAILED : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file_, 0);
        if (mapped == MAP_FAILED)
            return cv::Mat();
        mapped_ = mapped;
        bytes_ = bytes;
        return cv::Mat(rows, cols, type, mapped);
    }

    // The file, when the picture is the one decoded into it; -1 otherwise.
    int Take(const cv::Mat& picture)
    {
        const bool placed = mapped_ && picture.data == mapped_ && picture.isContinuous() &&
                            picture.total() * picture.elemSize() == bytes_;
        Unmap();
        return placed ? Sealed(std::exchange(file_, -1)) : -1;
    }

private:
    void Unmap()
    {
        if (mapped_)
            ::munmap(mapped_, bytes_);
        mapped_ = nullptr;
    }

    int file_ = -1;
    void* mapped_ = nullptr;
    std::size_t bytes_ = 0;
};

// The pixels in a new memory file, row after row, sealed. Written, not mapped: a mapping would
// count a second time against the address space. -1 when it cannot be made.
int PixelFile(const cv::Mat& picture)
{
    const std::size_t row_bytes = picture.cols * picture.elemSize();
    const int file = NewPixelFile(0);
    bool written = file >= 0;
    if (written && picture.isContinuous())
        written = WriteWhole(file, picture.data, row_bytes * picture.rows).Ok();
    for (int row = 0; !picture.isContinuous() && written && row < picture.rows; ++row)
        written = WriteWhole(file, picture.ptr(row), row_bytes).Ok();
    if (!written && file >= 0)
        ::close(file);
    return written ? Sealed(file) : -1;
}

// One request and its descriptor; false when the socket closed or broke the rules.
bool Receive(int socket, DecodeRequest& request, int& file)
{
    iovec part{&request, sizeof request};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    file = -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (header && header->cmsg_type == SCM_RIGHTS && header->cmsg_len == CMSG_LEN(sizeof(int)))
        std::memcpy(&file, CMSG_DATA(header), sizeof(int));
    if (got == static_cast<ssize_t>(sizeof request) && request.magic == kRequestMagic && file >= 0)
        return true;
    if (file >= 0)
        ::close(file);
    return false;
}

DecodedPicture DecodeFile(int socket, int file, const DecodeRequest& request, RequestHook hook,
                          PixelPlace& place, bool& answered, std::string& said)
{
    struct stat status {};
    if (::fstat(file, &status) != 0 || static_cast<std::uint64_t>(status.st_size) != request.size ||
        request.size == 0 || request.size > kMaxPictureBytes)
        return Undecoded(DecodeStatus::kNoSize);
    void* bytes = ::mmap(nullptr, request.size, PROT_READ, MAP_PRIVATE, file, 0);
    if (bytes == MAP_FAILED)
        return Undecoded(DecodeStatus::kTooMuchMemory);
    answered = hook && hook(socket, static_cast<const unsigned char*>(bytes), request.size);
    if (answered) {
        ::munmap(bytes, request.size);
        return Undecoded(DecodeStatus::kUndecodable);
    }
    std::ostringstream caught;
    std::streambuf* const cerr = std::cerr.rdbuf(caught.rdbuf());
    DecodedPicture decoded =
        DecodePicture(static_cast<const unsigned char*>(bytes), request.size, request.flags,
                      "/proc/self/fd/" + std::to_string(file),
                      [&place](int rows, int cols, int type) { return place.Make(rows, cols, type); });
    std::cerr.rdbuf(cerr);
    ::munmap(bytes, request.size);
    said = caught.str();
    return decoded;
}

// The frame size of the file FFmpeg reads through the descriptor, whatever its size.
DecodedPicture ProbeFile(int file)
{
    const FrameSize size = ProbeFrameSize("/proc/self/fd/" + std::to_string(file), kMaxPicturePixels);
    DecodedPicture probed = Undecoded(size.too_large                    ? DecodeStatus::kTooLarge
                                      : size.readable && size.width > 0 ? DecodeStatus::kPicture
                                                                        : DecodeStatus::kNoSize);
    probed.width = size.width;
    probed.height = size.height;
    probed.still = size.picture;
    return probed;
}

// Answers one request; false when the process must end.
bool Answer(int socket, unsigned seconds, RequestHook hook)
{
    DecodeRequest request;
    int file = -1;
    if (!Receive(socket, request, file))
        return false;
    LimitProcessorTime(seconds);
    const std::uint64_t refused_before = refused_allocations.load();
    std::string said;
    bool answered = false;
    PixelPlace place;
    DecodedPicture decoded =
        request.probe ? ProbeFile(file) : DecodeFile(socket, file, request, hook, place, answered, said);
    ::close(file);
    if (answered)
        return true;
    const bool out_of_memory = refused_allocations.load() != refused_before;
    DecodeReplyHead head;
    head.status = out_of_memory && decoded.status != DecodeStatus::kPicture ? DecodeStatus::kTooMuchMemory
                                                                            : decoded.status;
    head.width = decoded.width;
    head.height = decoded.height;
    head.bytes = decoded.bytes;
    head.handed = decoded.handed ? 1 : 0;
    head.still = decoded.still ? 1 : 0;
    std::string remarks = decoded.remarks.empty() && decoded.status == DecodeStatus::kPicture
                              ? Messages(said)
                              : decoded.remarks;
    remarks.resize(std::min(remarks.size(), kMaxRemarks));
    head.remarks_size = static_cast<std::uint32_t>(remarks.size());
    int pixels = -1;
    if (head.status == DecodeStatus::kPicture && !request.probe) {
        pixels = place.Take(decoded.picture);
        if (pixels < 0)
            pixels = PixelFile(decoded.picture);
        head.rows = decoded.picture.rows;
        head.cols = decoded.picture.cols;
        head.type = decoded.picture.type();
        if (pixels < 0)
            head.status = DecodeStatus::kTooMuchMemory;
    }
    decoded.picture.release();
    const bool sent = SendReply(socket, head, remarks, pixels);
    if (pixels >= 0)
        ::close(pixels);
    // A process whose allocations were refused may hold half-made state: it is replaced.
    return sent && head.status != DecodeStatus::kTooMuchMemory;
}

}  // namespace

bool SendReply(int socket, const DecodeReplyHead& head, const std::string& remarks, int file)
{
    return SendMessage(socket, &head, sizeof head, remarks, file);
}

void CountRefusedAllocation(std::size_t size)
{
    if (size > 0)
        refused_allocations.fetch_add(1);
}

void LimitProcessorTime(unsigned seconds)
{
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const rlim_t spent = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec);
    rlimit limit{};
    ::getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = spent + seconds;
    ::setrlimit(RLIMIT_CPU, &limit);
}

int RunDecodingProcess(int argc, char** argv, RequestHook hook)
{
    if (argc != kDecoderArguments + 1)
        return 2;
    // Ends with the thread that started it, which lives as long as the application.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::strtol(argv[1], nullptr, 10)))
        return 2;
    CloseInherited();
    CatchFatalSignals();
    // One thread: its arenas and stacks would take address space for no decode's gain.
    ::mallopt(M_ARENA_MAX, 1);
    cv::setNumThreads(0);
    LimitMemory(std::strtoull(argv[2], nullptr, 10) << 20);
    const unsigned seconds = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    while (Answer(kDecoderSocket, seconds, hook)) {
    }
    return 0;
}
