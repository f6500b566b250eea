// Plays a video file that OpenCV decodes. Reads on from the last frame and seeks only
// when asked for another one; frame 0, decoded to prove the file at open, is kept and
// served from memory, since some files (those of one frame) cannot seek back to it. Frames
// are turned and mirrored as the file's display matrix asks, so that a video shows as
// FFmpeg's command-line tool shows it. Every operation takes the reader's own mutex.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <opencv2/core.hpp>

#include "core/FrameRate.h"
#include "elements/ImageReaderInterface.h"
#include "elements/VideoCaptureInterface.h"

class AVIVideoReader : public ImageReaderInterface {
public:
    AVIVideoReader();
    explicit AVIVideoReader(boost::shared_ptr<VideoCaptureInterface> capture);
    ~AVIVideoReader() override;

    // True when the file opened and its first frame could be read; otherwise the reader
    // stays closed.
    bool Open(std::string path) override;
    bool Close() override;
    bool IsOpen() override;
    // The frame carries the file's frame rate; a failed seek or read leaves its image
    // empty, and the next request seeks.
    PassableItem<VideoFrame> GetFrame(std::int64_t frame) override;
    // What the file reports, or 0 when that is negative, not finite or absurd; fewer once
    // reading on found the file ending before that (a file cut short).
    std::int64_t GetNumberOfFrames() override;

private:
    // Frame `frame` from the capture, seeking unless it stands there, turned and mirrored;
    // empty when none came.
    cv::Mat Decode(std::int64_t frame);

    boost::shared_ptr<VideoCaptureInterface> capture_;
    // guards capture_, frame_rate_, orientation_, first_frame_, next_frame_ and readable_frames_
    boost::recursive_mutex mutex_;
    FrameRate frame_rate_;
    int orientation_ = 1;  // as EXIF numbers it, for TurnUpright
    cv::Mat first_frame_;
    // The frame the capture reads next; -1 when unknown (nothing opened, or a failure).
    std::int64_t next_frame_ = -1;
    // The frame at which a read on from the one before failed; -1 while none has.
    std::int64_t readable_frames_ = -1;
};
