// Reads picture files and has them decoded in a decoding process of its own (see
// pictures/DecoderProcess.h). The file's bytes go to the process in a memory file, which is
// kept: the same bytes again give the same outcome without another decode (the picture, when
// it and a frame's copy fit keep_bytes together, else a decode anew; a failure, without one).
// What the decoder says of a damaged picture is kept for the caller. One per reader, which
// owns it; used on one thread at a time, but Stop, from any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include <opencv2/core/mat.hpp>

#include "pictures/DecoderProcess.h"
#include "pictures/ImageFileOutcome.h"
#include "pictures/PictureBudget.h"

class PictureDecoder {
public:
    explicit PictureDecoder(std::uint64_t keep_bytes = kMaxPictureBytes,
                            DecoderLimits limits = DecoderLimits());
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The picture of the regular file at the path, decoded with the imread flags
    // cv::IMREAD_COLOR or cv::IMREAD_UNCHANGED as DecodePicture does (see
    // pictures/PictureDecode.h); empty when the outcome says why. Each call gives a picture of
    // its own.
    cv::Mat Read(const std::string& path, int flags, ImageFileOutcome& outcome);

    // What the decoder said of the last picture it decoded, in its words (the picture may be
    // damaged), once: empty when it said nothing or gave no picture, and after it was taken.
    std::string TakeRemarks();

    // Ends a decode under way at once; its read gives no picture and the status kStopped.
    void Stop();

    // The decoding process, 0 when none runs; for the tests.
    pid_t ProcessId() const;

    // How many pictures this process has had decoded.
    static std::uint64_t PicturesHanded();

private:
    // Whether the open file, read to its end, holds the bytes of the memory file.
    bool HoldsKnownBytes(int file) const;
    // The open file's bytes into the memory file; false when they are more than a picture may
    // take, or cannot be read.
    bool Load(int file, ImageFileOutcome& outcome);
    cv::Mat Decode(int flags, ImageFileOutcome& outcome);

    const std::uint64_t keep_bytes_;
    DecoderProcess process_;
    int bytes_file_ = -1;  // a memory file, the last file's bytes
    std::uint64_t bytes_size_ = 0;
    bool known_ = false;  // whether bytes_file_ was decoded last, with flags_
    int flags_ = 0;
    ImageFileOutcome last_;  // its outcome
    bool kept_ = false;      // whether picture_ is its picture
    cv::Mat picture_;
    std::string remarks_;
};
