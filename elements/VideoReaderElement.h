// "Video Read": plays an image sequence, a video file or a raw video file as a stream
// of frames, looping at the end. The play position is shared with the playback widget.
// The element owns its current reader; the reader mutex serialises the reader between
// the output connection's thread (frames) and the GUI thread (pipeline reset).
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include <boost/shared_ptr.hpp>

#include <boost/thread/recursive_mutex.hpp>

#include "core/CameraControls.h"
#include "core/FrameNumber.h"
#include "core/PreviewControls.h"
#include "core/ThreadSafeVariable.h"
#include "core/VideoFrame.h"
#include "elements/FrameBlanker.h"
#include "elements/ImageReaderInterface.h"
#include "elements/OncePerPath.h"
#include "elements/VideoCaptureInterface.h"
#include "engine/ElementOutput.h"
#include "pictures/DecoderProcess.h"

class ControlAndStatus;

class VideoReaderElement : public ElementOutput<VideoFrame> {
public:
    using CaptureMaker = std::function<boost::shared_ptr<VideoCaptureInterface>()>;

    explicit VideoReaderElement(boost::shared_ptr<ControlAndStatus> context);
    // Video files are read through the captures that make_capture gives.
    VideoReaderElement(boost::shared_ptr<ControlAndStatus> context, CaptureMaker make_capture);
    ~VideoReaderElement() override;

    // Makes the reader of "_file_path": the raw video reader for a file with its header,
    // otherwise the first reader that accepts the file; a picture outside a numbered sequence,
    // told by its header, opens none. The play position stays while the file has frames, and
    // is 0 otherwise.
    void Reset() override;
    // Throws "Could not read frame" while no reader plays the path or the file yields no
    // frame, and says why in the log once per path: an empty frame is never handed on. While
    // the file cannot be played at all, every other pass hands on a black picture of the size
    // last shown instead, if any was. A video that ends before the frames it announced plays
    // what it holds.
    PassableItem<VideoFrame> MakeData() override;
    void OnOneSecondTick() override;
    // Ends a picture's decode under way at once; any thread.
    void Stop() override;

private:
    boost::shared_ptr<ImageReaderInterface> OpenReader(const std::string& path);
    // Whether FFmpeg's reading of the file, in the decoding process, lets the capture open it:
    // not a lone picture, no frames beyond the budget (probe_problem_ says so).
    bool ProbeFrames(const std::string& path);
    // Why the reader does not play opened_path_, in words a person can act on.
    std::string WhyNotPlayable();
    // After an empty frame: whether the reader found the file shorter than announced; then
    // play starts again at 0, within what it holds.
    bool FoundEarlyEnd();
    // For the log: the frame at the position came without a picture.
    std::string WhyNoFrame(long long position);
    PassableItem<VideoFrame> RefuseUnplayable();
    [[noreturn]] void RefuseFrame(const std::string& problem);
    [[noreturn]] static void Refuse();
    // Whether a failure is the first of the path, and so logged as an ERROR.
    bool ShouldReport();
    void Report(const std::string& problem);

    CaptureMaker make_capture_;
    boost::shared_ptr<ImageReaderInterface> reader_;
    ThreadSafeVariable<std::string> file_path_;
    ThreadSafeVariable<bool> pause_{false};
    FrameNumber frame_number_;
    // guards reader_, opened_path_, raw_problem_, probe_problem_, lone_picture_, prober_ (but for
    // its Stop), blanker_ and failures_
    boost::recursive_mutex reader_mutex_;
    // The reader a stop interrupts while reader_mutex_ is held by its read.
    std::mutex interruptible_mutex_;
    boost::shared_ptr<ImageReaderInterface> interruptible_;  // guarded by interruptible_mutex_
    boost::shared_ptr<CameraControls> camera_controls_;
    ThreadSafeVariable<long long> last_second_counter_{0};
    ThreadSafeVariable<long long> frame_counter_{0};
    std::string opened_path_;
    std::string raw_problem_;    // why the raw video file at opened_path_ does not play, if it is one
    std::string probe_problem_;  // why FFmpeg's reading refused the file at opened_path_
    bool lone_picture_ = false;  // FFmpeg read the file at opened_path_ as a lone picture
    DecoderProcess prober_;      // reads the frame size of every file before the capture opens it
    FrameBlanker blanker_;
    OncePerPath failures_;
    PreviewControls preview_;
};
