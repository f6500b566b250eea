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
#include <exception>
#include <fstream>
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
#include "pictures/RoutineNotes.h"

// The sanitizer's reports keep their own way out when standard error is taken.
#ifdef ORVANE_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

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

// A decoder's exception nobody catches (std::bad_alloc from a refused allocation) ends the
// process without a word on the application's standard error.
[[noreturn]] void OnTerminate()
{
    if (refused_allocations.load() > 0)
        _exit(kOutOfMemoryExit);
    std::abort();
}

void CatchFatalSignals()
{
    std::set_terminate(OnTerminate);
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

#ifndef ORVANE_SANITIZER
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
#ifndef ORVANE_SANITIZER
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

// The messages of the lines but routine notes, joined by "; ".
std::string Messages(const std::string& text)
{
    std::istringstream lines(text);
    std::string joined;
    for (std::string line; std::getline(lines, line);) {
        const std::string message = MessageOf(line);
        if (!message.empty() && !IsRoutineNote(message))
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

// The pixels of the replies. A picture of up to kReusedBytes goes into one memory file kept
// from reply to reply, mapped for good, so no page is made anew for each frame: sealed only
// against shrinking, since the application copies out of it. A larger one gets a memory file
// of its own, sealed against any change, which the application maps as the picture itself.
class PixelFiles {
public:
    ~PixelFiles()
    {
        UnmapOwn();
        if (kept_ >= 0)
            ::munmap(kept_map_, kept_bytes_);
        if (kept_ >= 0)
            ::close(kept_);
    }

    // Where the decode may write a picture of the size and type in place; empty if nowhere.
    cv::Mat Place(int rows, int cols, int type)
    {
        const std::size_t bytes = std::size_t(rows) * std::size_t(cols) * CV_ELEM_SIZE(type);
        void* target = bytes <= kReusedBytes ? Kept(bytes) : Own(bytes);
        return target ? cv::Mat(rows, cols, type, target) : cv::Mat();
    }

    // The file that holds the picture, for the reply, which closes it; -1 when none can.
    int Reply(const cv::Mat& picture)
    {
        const std::size_t bytes = picture.total() * picture.elemSize();
        const bool continuous = picture.isContinuous();
        if (own_map_ && continuous && picture.data == own_map_ && bytes == own_bytes_) {
            UnmapOwn();
            return Sealed(std::exchange(own_, -1));
        }
        UnmapOwn();
        if (own_ >= 0)
            ::close(std::exchange(own_, -1));
        if (bytes <= kReusedBytes && Kept(bytes)) {
            if (picture.data != kept_map_)
                picture.copyTo(cv::Mat(picture.rows, picture.cols, picture.type(), kept_map_));
            return ::fcntl(kept_, F_DUPFD_CLOEXEC, 0);
        }
        return Written(picture);
    }

private:
    static constexpr std::size_t kReusedBytes = std::size_t(64) << 20;

    // The kept file, at least `bytes` long, mapped; null when it cannot be.
    void* Kept(std::size_t bytes)
    {
        if (kept_ < 0) {
            kept_ = ::memfd_create("orvane-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
            if (kept_ < 0 || ::fcntl(kept_, F_ADD_SEALS, F_SEAL_SHRINK) != 0)
                return nullptr;
        }
        if (bytes <= kept_bytes_)
            return kept_map_;
        void* grown = ::ftruncate(kept_, static_cast<off_t>(bytes)) == 0
                          ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, kept_, 0)
                          : MAP_FAILED;
        if (grown == MAP_FAILED)
            return nullptr;
        if (kept_map_)
            ::munmap(kept_map_, kept_bytes_);
        kept_map_ = grown;
        kept_bytes_ = bytes;
        return kept_map_;
    }

    void* Own(std::size_t bytes)
    {
        own_ = NewPixelFile(bytes);
        void* mapped =
            own_ < 0 ? MAP_FAILED : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, own_, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        own_map_ = mapped;
        own_bytes_ = bytes;
        return own_map_;
    }

    void UnmapOwn()
    {
        if (own_map_)
            ::munmap(own_map_, own_bytes_);
        own_map_ = nullptr;
    }

    // Written, not mapped: a mapping would count a second time against the address space.
    static int Written(const cv::Mat& picture)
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

    int kept_ = -1;
    void* kept_map_ = nullptr;
    std::size_t kept_bytes_ = 0;
    int own_ = -1;
    void* own_map_ = nullptr;
    std::size_t own_bytes_ = 0;
};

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
                          PixelFiles& pixel_files, bool& answered)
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
    DecodedPicture decoded =
        DecodePicture(static_cast<const unsigned char*>(bytes), request.size, request.flags,
                      "/proc/self/fd/" + std::to_string(file), [&pixel_files](int rows, int cols, int type) {
                          return pixel_files.Place(rows, cols, type);
                      });
    ::munmap(bytes, request.size);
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

// The process's standard error becomes a pipe it reads itself: what a decoder writes there
// (libpng's own handlers, OpenCV's logger, FFmpeg) is the decode's remarks, never the
// application's output. Writes past the pipe's room are dropped, not waited on. The
// sanitizer's reports still go where standard error went. Gives the pipe's reading end.
int TakeStandardError()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
#ifdef ORVANE_SANITIZER
    __sanitizer_set_report_fd(
        reinterpret_cast<void*>(static_cast<std::intptr_t>(::fcntl(2, F_DUPFD_CLOEXEC, 3))));
#endif
    ::dup2(ends[1], 2);
    ::close(ends[1]);
    return ends[0];
}

// What was written to standard error since the last call, at most what a reply carries.
std::string TakeSaid(int pipe)
{
    std::string said;
    char chunk[4096];
    ssize_t got;
    while (pipe >= 0 && (got = ::read(pipe, chunk, sizeof chunk)) > 0) {
        if (said.size() < kMaxRemarks)
            said.append(chunk, static_cast<std::size_t>(got));
    }
    return said;
}

// Answers one request; false when the process must end.
bool Answer(int socket, unsigned seconds, RequestHook hook, PixelFiles& pixel_files, int said_pipe)
{
    DecodeRequest request;
    int file = -1;
    if (!Receive(socket, request, file))
        return false;
    LimitProcessorTime(seconds);
    const std::uint64_t refused_before = refused_allocations.load();
    bool answered = false;
    DecodedPicture decoded =
        request.probe ? ProbeFile(file) : DecodeFile(socket, file, request, hook, pixel_files, answered);
    ::close(file);
    std::string said = TakeSaid(said_pipe);
    // A probe's words (FFmpeg's) are no picture's remarks.
    if (request.probe)
        said.clear();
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
        pixels = pixel_files.Reply(decoded.picture);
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
    const int said_pipe = TakeStandardError();
    CatchFatalSignals();
    // One thread: its arenas and stacks would take address space for no decode's gain.
    ::mallopt(M_ARENA_MAX, 1);
    cv::setNumThreads(0);
    LimitMemory(std::strtoull(argv[2], nullptr, 10) << 20);
    const unsigned seconds = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    PixelFiles pixel_files;
    while (Answer(kDecoderSocket, seconds, hook, pixel_files, said_pipe)) {
    }
    return 0;
}
