#include "pictures/DecoderProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <boost/thread/thread.hpp>

#include "pictures/AddressSanitizer.h"
#include "pictures/DecoderProgram.h"
#include "pictures/DecoderWire.h"
#include "pictures/DecodingProcess.h"
#include "pictures/MappedPicture.h"
#include "pictures/PictureBudget.h"

extern char** environ;

namespace {

// Starts the decoding processes from one thread that lives as long as the application: the
// kernel's death signal of a child follows the thread that started it, and the connection
// threads that decode end at every stop.
class Spawner {
public:
    static Spawner& Instance()
    {
        // Never destroyed: its thread is every decoding process's parent until the end.
        static Spawner* spawner = new Spawner;
        return *spawner;
    }

    pid_t Run(const std::function<pid_t()>& job)
    {
        // The wait below lets the lock go: one caller at a time, or a second job would take
        // the first one's place and its caller wait for ever.
        std::lock_guard<std::mutex> turn(turn_);
        std::unique_lock<std::mutex> lock(mutex_);
        const std::uint64_t ticket = ++asked_;
        job_ = &job;
        changed_.notify_all();
        changed_.wait(lock, [&] { return done_ == ticket; });
        return result_;
    }

private:
    Spawner()
    {
        std::thread([this] { Serve(); }).detach();
    }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return asked_ != done_; });
            result_ = (*job_)();
            done_ = asked_;
            changed_.notify_all();
        }
    }

    std::mutex turn_;  // held by a caller of Run from its job's handing over to its result
    std::mutex mutex_;
    std::condition_variable changed_;
    // guarded by mutex_; one job at a time, as a caller holds turn_ until its job is done
    const std::function<pid_t()>* job_ = nullptr;
    std::uint64_t asked_ = 0;
    std::uint64_t done_ = 0;
    pid_t result_ = 0;
};

// The application's environment with OpenCV's own pixel limit, read as its library loads, and
// under the address sanitizer that sanitizer's allocation limit in place of the address space's.
std::vector<std::string> ChildEnvironment(const DecoderLimits& limits)
{
    static const std::string kPixels = "OPENCV_IO_MAX_IMAGE_PIXELS=";
    static const std::string kAsan = "ASAN_OPTIONS=";
    std::vector<std::string> entries;
    std::string asan_options;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        if (text.compare(0, kPixels.size(), kPixels) == 0)
            continue;
        if (text.compare(0, kAsan.size(), kAsan) == 0)
            asan_options = text.substr(kAsan.size()) + ":";
        else
            entries.push_back(text);
    }
    entries.push_back(kPixels + std::to_string(kMaxPicturePixels));
    if (kAddressSanitizer)
        entries.push_back(kAsan + asan_options +
                          "allocator_may_return_null=1:malloc_limit_mb=" + std::to_string(limits.memory_mib) +
                          ":hard_rss_limit_mb=" + std::to_string(limits.memory_mib + 256));
    else if (!asan_options.empty())
        entries.push_back(kAsan + asan_options);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program on the spawner's thread with the child's end of the socket as its
// descriptor 3 and nothing else of the application's but standard output and error.
pid_t Spawn(const std::string& program, int child_socket, const DecoderLimits& limits)
{
    std::vector<std::string> arguments = {program, std::to_string(::getpid()),
                                          std::to_string(limits.memory_mib), std::to_string(limits.seconds)};
    std::vector<std::string> environment = ChildEnvironment(limits);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_socket, kDecoderSocket);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGXCPU, SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = Spawner::Instance().Run([&] {
        return ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    });
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

// The types a decode gives: 8-bit, 16-bit or float samples, one to four channels.
bool PlausibleType(int type)
{
    const int depth = CV_MAT_DEPTH(type);
    const int channels = CV_MAT_CN(type);
    return (depth == CV_8U || depth == CV_16U || depth == CV_32F) && channels >= 1 && channels <= 4 &&
           type == CV_MAKETYPE(depth, channels);
}

}  // namespace

DecoderProcess::DecoderProcess(DecoderLimits limits) : limits_(limits) {}

// The picture the reply names, from its memory file, once every number in the reply has been
// checked against the file and the budget: the file itself when nothing can change it any
// more, else a copy out of the process's kept file, whose mapping is kept too.
bool DecoderProcess::TakePicture(const DecodeReplyHead& head, int file, cv::Mat& picture)
{
    if (file < 0 || head.rows <= 0 || head.cols <= 0 || !PlausibleType(head.type))
        return false;
    const std::uint64_t pixels = std::uint64_t(head.rows) * std::uint64_t(head.cols);
    if (pixels > kMaxPicturePixels)
        return false;
    const std::uint64_t bytes = pixels * CV_ELEM_SIZE(head.type);
    struct stat status {};
    const int seals = ::fcntl(file, F_GET_SEALS);
    // Sealed against shrinking, no mapping of it can fault.
    if (bytes > kMaxPictureBytes || ::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) < bytes || seals < 0 || !(seals & F_SEAL_SHRINK))
        return false;
    if (seals & F_SEAL_WRITE) {
        picture = MapPicture(file, head.rows, head.cols, head.type);
        return !picture.empty();
    }
    const void* pixels_view = ViewKept(file, status);
    if (!pixels_view)
        return false;
    cv::Mat(head.rows, head.cols, head.type, const_cast<void*>(pixels_view)).copyTo(picture);
    return true;
}

const void* DecoderProcess::ViewKept(int file, const struct stat& status)
{
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    if (kept_view_ && status.st_dev == kept_device_ && status.st_ino == kept_inode_ &&
        size <= kept_view_bytes_)
        return kept_view_;
    UnmapKept();
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
    if (view == MAP_FAILED)
        return nullptr;
    kept_view_ = view;
    kept_view_bytes_ = size;
    kept_device_ = status.st_dev;
    kept_inode_ = status.st_ino;
    return kept_view_;
}

void DecoderProcess::UnmapKept()
{
    if (kept_view_)
        ::munmap(kept_view_, kept_view_bytes_);
    kept_view_ = nullptr;
}

DecoderProcess::~DecoderProcess()
{
    UnmapKept();
    Kill();
    Ended();
}

pid_t DecoderProcess::Pid() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pid_;
}

void DecoderProcess::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ > 0 && ::kill(pid_, SIGKILL) == 0)
        stopped_ = true;
}

void DecoderProcess::Kill()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

DecodeStatus DecoderProcess::Ended()
{
    UnmapKept();
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ <= 0)
        return DecodeStatus::kCrashed;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    if (std::exchange(stopped_, false))
        return DecodeStatus::kStopped;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return DecodeStatus::kTooMuchTime;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit)
        return DecodeStatus::kTooMuchMemory;
    return DecodeStatus::kCrashed;
}

DecodeStatus DecoderProcess::Ready()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int status = 0;
        if (pid_ > 0 && !stopped_ && ::waitpid(pid_, &status, WNOHANG) == 0)
            return DecodeStatus::kPicture;
        // One that ended while idle (killed from outside) is replaced without a word.
        if (pid_ > 0 && !stopped_)
            pid_ = 0;
    }
    // One a stop killed while it was idle, or a socket left.
    Ended();
    const std::string program = DecoderProgram();
    if (program.empty())
        return DecodeStatus::kNoDecoder;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return DecodeStatus::kNoDecoder;
    // Checked under the lock a stop takes, so a stop either sees the new process or came first.
    std::lock_guard<std::mutex> lock(mutex_);
    if (boost::this_thread::interruption_requested()) {
        ::close(ends[0]);
        ::close(ends[1]);
        return DecodeStatus::kStopped;
    }
    pid_ = Spawn(program, ends[1], limits_);
    ::close(ends[1]);
    if (pid_ <= 0) {
        pid_ = 0;
        ::close(ends[0]);
        return DecodeStatus::kNoDecoder;
    }
    socket_ = ends[0];
    return DecodeStatus::kPicture;
}

DecodedPicture DecoderProcess::Decode(int bytes_file, std::uint64_t size, int flags)
{
    // A description of its own that cannot write: the bytes stay the caller's.
    const int readable =
        ::open(("/proc/self/fd/" + std::to_string(bytes_file)).c_str(), O_RDONLY | O_CLOEXEC);
    DecodeRequest request;
    request.flags = flags;
    request.size = size;
    DecodedPicture decoded = Ask(request, readable);
    if (readable >= 0)
        ::close(readable);
    return decoded;
}

DecodedPicture DecoderProcess::Probe(int file)
{
    DecodeRequest request;
    request.probe = 1;
    return Ask(request, file);
}

DecodedPicture DecoderProcess::Ask(const DecodeRequest& request, int file)
{
    const DecodeStatus ready = Ready();
    if (ready != DecodeStatus::kPicture)
        return Undecoded(ready);
    if (file < 0 || !SendMessage(socket_, &request, sizeof request, std::string(), file)) {
        Kill();
        return Undecoded(Ended());
    }
    DecodedPicture decoded = Receive(request.probe != 0);
    // A process that ran out of memory, or whose reply was not believed, is replaced.
    if (decoded.status == DecodeStatus::kTooMuchMemory || decoded.status == DecodeStatus::kBadReply) {
        Kill();
        Ended();
    }
    return decoded;
}

DecodedPicture DecoderProcess::Receive(bool probe)
{
    DecodeReplyHead head;
    char remarks[kMaxRemarks + 1];
    iovec parts[2] = {{&head, sizeof head}, {remarks, sizeof remarks}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = ::recvmsg(socket_, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        Kill();
        return Undecoded(Ended());
    }
    // Every descriptor that came is closed, whatever the reply holds.
    std::vector<int> files;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int file;
            std::memcpy(&file, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            files.push_back(file);
        }
    }
    DecodedPicture decoded = Undecoded(DecodeStatus::kBadReply);
    const bool whole = !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) &&
                       got >= static_cast<ssize_t>(sizeof head) && head.magic == kReplyMagic &&
                       head.remarks_size <= kMaxRemarks &&
                       static_cast<std::size_t>(got) == sizeof head + head.remarks_size &&
                       static_cast<std::int32_t>(head.status) >= 0 && head.status <= kLastProcessStatus;
    // A probe's reply holds no picture, only its size.
    const bool picture = whole && head.status == DecodeStatus::kPicture && !probe;
    if (whole && files.size() == (picture ? 1u : 0u) &&
        (!picture || TakePicture(head, files[0], decoded.picture))) {
        decoded.status = head.status;
        decoded.width = head.width;
        decoded.height = head.height;
        decoded.bytes = head.bytes;
        decoded.handed = head.handed != 0;
        decoded.still = head.still != 0;
        decoded.remarks.assign(remarks, head.remarks_size);
    }
    for (const int file : files)
        ::close(file);
    return decoded;
}
