#include "elements/OpenCvVideoCapture.h"

#include <cstdlib>

#include "core/RegularFile.h"
#include "elements/CaptureLock.h"

namespace {

// FFmpeg writes its own complaints about a file ("moov atom not found") to standard error;
// the video reader says in words of its own why a file does not play. Set before main,
// while the process has one thread, and only when whoever started it did not set it.
[[maybe_unused]] const bool kBackEndQuiet = setenv("OPENCV_FFMPEG_LOGLEVEL", "-8", 0) == 0;

}  // namespace

OpenCvVideoCapture::~OpenCvVideoCapture()
{
    Release();
}

bool OpenCvVideoCapture::Open(int device)
{
    std::lock_guard<std::mutex> lock(CaptureLock());
    return capture_.open(device);
}

bool OpenCvVideoCapture::Open(const std::string& path)
{
    if (!IsRegularFile(path))
        return false;
    std::lock_guard<std::mutex> lock(CaptureLock());
    // FFmpeg reads every format the system plays; trying each back end in turn costs time
    // on every file that is not a video, and each writes its own complaints.
    if (!capture_.open(path, cv::CAP_FFMPEG))
        return false;
    // OpenCV 4.6 turns a video whose display matrix asks for a quarter turn the wrong way
    // round; the video reader turns the frames itself.
    capture_.set(cv::CAP_PROP_ORIENTATION_AUTO, 0.0);
    return true;
}

bool OpenCvVideoCapture::IsOpened() const
{
    return capture_.isOpened();
}

bool OpenCvVideoCapture::Read(cv::Mat& image)
{
    return capture_.read(image);
}

double OpenCvVideoCapture::Get(int property) const
{
    return capture_.get(property);
}

bool OpenCvVideoCapture::Set(int property, double value)
{
    return capture_.set(property, value);
}

void OpenCvVideoCapture::Release()
{
    std::lock_guard<std::mutex> lock(CaptureLock());
    capture_.release();
}
