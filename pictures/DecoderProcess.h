// One picture decoding process (`orvane-picture-decoder`), started when first needed and kept
// from decode to decode, whose memory and processor time the system bounds: a hostile or
// broken picture takes the process down, never the application. It is handed the file's
// bytes in a memory file, never a path, and its reply is checked as outside bytes are (the
// picture's size and type against the memory file that holds it, within the budget), since a
// decoder that a picture took over writes it. The process dies with the application. Owned
// by one reader and used on one thread at a time; Stop may come from any thread.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "pictures/DecoderWire.h"
#include "pictures/PictureDecode.h"

struct DecoderLimits {
    // The address space one decode may add to the process's own: with the process's resting
    // memory, the bytes and the reply, under 1.1 GB whatever the decoder does.
    unsigned memory_mib = 896;
    // Processor time of one decode: a legitimate 8192 x 8192 JPEG 2000 takes a few seconds.
    unsigned seconds = 20;
};

class DecoderProcess {
public:
    explicit DecoderProcess(DecoderLimits limits = DecoderLimits());
    ~DecoderProcess();
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    // The picture of the `size` bytes in the memory file (the caller's, read only here) as
    // DecodePicture gives it. A process that ended, broke the rules or ran out of memory is
    // gone afterwards, and the next decode starts another.
    DecodedPicture Decode(int bytes_file, std::uint64_t size, int flags);

    // The size of the frames of the open file (a video's or a picture's, any format FFmpeg
    // reads), as ProbeFrameSize gives it (see pictures/MediaProbe.h): kPicture with the size,
    // kTooLarge for frames beyond the budget's pixels, kNoSize for what FFmpeg cannot read;
    // `still` for a lone picture.
    DecodedPicture Probe(int file);

    // Ends a decode under way at once (kStopped), or the idle process; any thread.
    void Stop();

    // The running process, 0 when none; for the tests.
    pid_t Pid() const;

private:
    // Whether a process runs, started if need be; false for a stop under way or no program.
    DecodeStatus Ready();
    // The process is gone: reaped, with why, unless a stop ended it.
    DecodeStatus Ended();
    void Kill();
    DecodedPicture Ask(const DecodeRequest& request, int file);
    DecodedPicture Receive(bool probe);
    bool TakePicture(const DecodeReplyHead& head, int file, cv::Mat& picture);
    // A read-only view of the process's kept pixel file, mapped once for as long as it lasts.
    const void* ViewKept(int file, const struct stat& status);
    void UnmapKept();

    const DecoderLimits limits_;
    int socket_ = -1;  // the owner's
    mutable std::mutex mutex_;
    pid_t pid_ = 0;         // guarded by mutex_; reaped only by the owner, so never reused
    bool stopped_ = false;  // guarded by mutex_: a stop killed pid_
    // The owner's: the view of the kept pixel file, which file it is and how much is mapped.
    void* kept_view_ = nullptr;
    std::size_t kept_view_bytes_ = 0;
    dev_t kept_device_ = 0;
    ino_t kept_inode_ = 0;
};
