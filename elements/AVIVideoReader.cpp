/*
 * Gives a capture's frames by number: Open decodes frame 0 and keeps it, GetFrame serves frame 0
 * from that copy and any other through Decode, which reads on when asked for the next frame and
 * seeks otherwise. When reading on fails early, Decode lowers the count that GetNumberOfFrames
 * reports.
 */
#include "elements/AVIVideoReader.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>
#include <opencv2/videoio.hpp>

#include "elements/OpenCvVideoCapture.h"
#include "pictures/ExifOrientation.h"
#include "pictures/MediaProbe.h"

namespace {

// Far beyond any real file (over 200 days at 50 frames a second); containers with a
// broken duration report counts like 9e18.
const double kMaxFrameCount = 1e9;

}  // namespace

AVIVideoReader::AVIVideoReader() : AVIVideoReader(boost::make_shared<OpenCvVideoCapture>()) {}

AVIVideoReader::AVIVideoReader(boost::shared_ptr<VideoCaptureInterface> capture)
    : capture_(std::move(capture))
{
}

AVIVideoReader::~AVIVideoReader()
{
    Close();
}

bool AVIVideoReader::Open(std::string path)
{
    boost::lock_guard<boost::recursive_mutex> lock(mutex_);
    // Cleared first, so a failed open keeps nothing from the file opened before.
    first_frame_.release();
    next_frame_ = -1;
    readable_frames_ = -1;
    if (!capture_->Open(path) || !capture_->IsOpened())
        return false;
    frame_rate_.Set(capture_->Get(cv::CAP_PROP_FPS));
    // Probed once per file; Decode applies it to every frame, the kept frame 0 included.
    orientation_ = ProbeOrientation(path);
    // Reading frame 0 proves the file decodes; a request for frame 1 then reads on.
    next_frame_ = 0;
    first_frame_ = Decode(0);
    // Close releases the capture, so IsOpen reports false for a file that opens but does not
    // decode.
    if (first_frame_.empty())
        Close();
    return !first_frame_.empty();
}

bool AVIVideoReader::Close()
{
    boost::lock_guard<boost::recursive_mutex> lock(mutex_);
    capture_->Release();
    first_frame_.release();
    next_frame_ = -1;
    readable_frames_ = -1;
    return true;
}

bool AVIVideoReader::IsOpen()
{
    boost::lock_guard<boost::recursive_mutex> lock(mutex_);
    return capture_->IsOpened();
}

PassableItem<VideoFrame> AVIVideoReader::GetFrame(std::int64_t frame)
{
    boost::lock_guard<boost::recursive_mutex> lock(mutex_);
    CheckFrameIndex(frame, GetNumberOfFrames());
    auto video_frame = boost::make_shared<VideoFrame>();
    if (capture_->IsOpened()) {
        // A copy: the frame is changed in place downstream.
        video_frame->image = frame == 0 && !first_frame_.empty() ? first_frame_.clone() : Decode(frame);
        video_frame->rate = frame_rate_;
    }
    return PassableItem<VideoFrame>(video_frame);
}

cv::Mat AVIVideoReader::Decode(std::int64_t frame)
{
    cv::Mat image;
    const bool reading_on = frame == next_frame_;
    // Set is called only when the request is not where the capture stands: after frame 4 was read,
    // next_frame_ is 5, so a request for 5 reads on without seeking.
    const bool there = reading_on || capture_->Set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(frame));
    if (!there || !capture_->Read(image) || image.empty()) {
        // Read on from the frame before, so the file ends here, whatever its header says.
        if (reading_on && frame > 0 && (readable_frames_ < 0 || frame < readable_frames_))
            readable_frames_ = frame;
        // The capture's position is unknown after a failure, so -1 makes the next request seek.
        next_frame_ = -1;
        return cv::Mat();
    }
    next_frame_ = frame + 1;
    TurnUpright(image, orientation_);
    return image;
}

std::int64_t AVIVideoReader::GetNumberOfFrames()
{
    boost::lock_guard<boost::recursive_mutex> lock(mutex_);
    if (!capture_->IsOpened())
        return 0;
    const double count = capture_->Get(cv::CAP_PROP_FRAME_COUNT);
    if (!std::isfinite(count) || count < 0.0 || count > kMaxFrameCount)
        return 0;
    const auto announced = static_cast<std::int64_t>(count);
    return readable_frames_ >= 0 ? std::min(announced, readable_frames_) : announced;
}
