#include "elements/VideoReaderElement.h"

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>

#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/ControlAndStatus.h"
#include "core/FILELog.h"
#include "core/RegularFile.h"
#include "elements/AVIVideoReader.h"
#include "elements/BmpReader.h"
#include "elements/OpenCvVideoCapture.h"
#include "elements/RawImageReader.h"
#include "pictures/MediaProbe.h"
#include "pictures/PictureDecode.h"
#include "pictures/PictureFormats.h"

namespace {

// A picture whose name has no number to join it to a sequence.
bool IsLonePicture(const std::string& path)
{
    try {
        BmpReader::SequenceNumber(path);
        return false;
    } catch (const std::exception&) {
        return IsPictureFile(path);
    }
}

// Why the path names no regular file that can be read; empty when it does.
std::string WhyUnreadable(const std::string& path)
{
    FileOutcome outcome;
    const int file = OpenRegularFileForReading(path, outcome);
    if (outcome.problem == FileProblem::kNotRegular)
        return "Not a regular file: " + path;
    if (file < 0)
        return "Could not open " + path + ": " + outcome.Describe();
    ::close(file);
    return std::string();
}

}  // namespace

VideoReaderElement::VideoReaderElement(boost::shared_ptr<ControlAndStatus> context_in)
    : VideoReaderElement(context_in, [] { return boost::make_shared<OpenCvVideoCapture>(); })
{
}

VideoReaderElement::VideoReaderElement(boost::shared_ptr<ControlAndStatus> context_in,
                                       CaptureMaker make_capture)
    : ElementOutput<VideoFrame>(context_in), make_capture_(std::move(make_capture)),
      camera_controls_(context_in->GetSharedControl<CameraControls>("")), preview_(context_in)
{
    settings.AddSetting("_preview", &preview_, "");
    settings.AddSetting("_file_path", &file_path_, "type=file_path");
    settings.AddSetting("_frame_number", &frame_number_, "");
    settings.AddSetting("_pause", &pause_, "");
    StartOneSecondTicks();
}

VideoReaderElement::~VideoReaderElement()
{
    StopOneSecondTicks();
}

void VideoReaderElement::Stop()
{
    boost::shared_ptr<ImageReaderInterface> reader;
    {
        std::lock_guard<std::mutex> lock(interruptible_mutex_);
        reader = interruptible_;
    }
    if (reader)
        reader->Interrupt();
    prober_.Stop();
}

void VideoReaderElement::Reset()
{
    boost::lock_guard<boost::recursive_mutex> lock(reader_mutex_);
    reader_.reset();
    const std::string path = file_path_.Get();
    reader_ = OpenReader(path);
    {
        std::lock_guard<std::mutex> interruptible(interruptible_mutex_);
        interruptible_ = reader_;
    }
    const long long count = reader_->GetNumberOfFrames();
    frame_number_.SetFrameCount(count);
    // Nothing to play: the position would still name a frame of the file before.
    if (count < 1)
        frame_number_.SetFrame(0);
    opened_path_ = path;
}

boost::shared_ptr<ImageReaderInterface> VideoReaderElement::OpenReader(const std::string& path)
{
    raw_problem_.clear();
    probe_problem_.clear();
    lone_picture_ = false;
    // Before the capture, which takes a raw file for a video of FFmpeg's own and writes its
    // complaints to the standard error.
    if (RawImageReader::HasRawHeader(path)) {
        const auto raw = boost::make_shared<RawImageReader>();
        raw->Open(path);
        raw_problem_ = raw->Problem();
        return raw;
    }
    const boost::shared_ptr<ImageReaderInterface> sequence = boost::make_shared<BmpReader>();
    if (sequence->Open(path))
        return sequence;
    // Told by its header: FFmpeg would decode the whole picture before it were refused. Kept
    // closed, as the video reader below.
    if (IsLonePicture(path))
        return sequence;
    // Read by FFmpeg in the decoding process, which bounds what that takes, before the capture
    // opens it: a lone picture of any format FFmpeg reads, or frames beyond the budget, open
    // nothing.
    if (!ProbeFrames(path))
        return sequence;
    // Kept even closed: the element then says why.
    const boost::shared_ptr<ImageReaderInterface> video = boost::make_shared<AVIVideoReader>(make_capture_());
    video->Open(path);
    return video;
}

bool VideoReaderElement::ProbeFrames(const std::string& path)
{
    FileOutcome outcome;
    const int file = OpenRegularFileForReading(path, outcome);
    if (file < 0)
        return true;
    const DecodedPicture probed = prober_.Probe(file);
    ::close(file);
    if (probed.status == DecodeStatus::kTooLarge)
        probe_problem_ =
            "Could not open " + path + ": " + TooManyPixels(probed.width, probed.height, "its frames have");
    lone_picture_ = probed.still;
    return probe_problem_.empty() && !lone_picture_;
}

std::string VideoReaderElement::WhyNotPlayable()
{
    const std::string& path = opened_path_;
    // An opened reader has read the file.
    if (!reader_->IsOpen()) {
        const std::string unreadable = WhyUnreadable(path);
        if (!unreadable.empty())
            return unreadable;
        if (!raw_problem_.empty())
            return raw_problem_;
        if (!probe_problem_.empty())
            return probe_problem_;
    }
    if (lone_picture_ || IsLonePicture(path))
        return path + " is a picture, not a numbered sequence: the pictures of a sequence are named " +
               "name_<number>.<extension>";
    if (reader_->IsOpen())
        return path + " does not tell how many frames it holds, so it cannot be played";
    if (ProbeMedia(path) == MediaContent::kNoVideoStream)
        return path + " has no video stream";
    return path + " is not readable as a video";
}

PassableItem<VideoFrame> VideoReaderElement::MakeData()
{
    boost::lock_guard<boost::recursive_mutex> lock(reader_mutex_);
    if (!reader_ || file_path_.Get() != opened_path_)
        Reset();
    failures_.Use(opened_path_);
    // A probe that a stop ended is no fault of the file's.
    if (!reader_->IsOpen())
        boost::this_thread::interruption_point();
    if (!reader_->IsOpen() || frame_number_.GetFrameCount() < 1)
        return RefuseUnplayable();
    long long position = frame_number_.GetFrameAndAdvance();
    PassableItem<VideoFrame> item = reader_->GetFrame(position);
    if (item.data->image.empty() && FoundEarlyEnd()) {
        position = frame_number_.GetFrameAndAdvance();
        item = reader_->GetFrame(position);
    }
    VideoFrame& frame = *item.data;
    // A read that a stop ended is no fault of the file's.
    if (frame.image.empty())
        boost::this_thread::interruption_point();
    if (frame.image.empty())
        RefuseFrame(WhyNoFrame(position));
    frame.frame_number = position;
    frame_counter_++;
    frame.SetFormat(VideoFormat(frame.image));
    preview_.SubmitFrame(frame.image);
    blanker_.Shown(frame.image.size());
    return item;
}

bool VideoReaderElement::FoundEarlyEnd()
{
    const long long announced = frame_number_.GetFrameCount();
    const long long readable = reader_->GetNumberOfFrames();
    if (readable < 1 || readable >= announced)
        return false;
    Report(opened_path_ + " ends early, after " + std::to_string(readable) + " of its " +
           std::to_string(announced) + " frames");
    // Plays what there is, looping at the cut.
    frame_number_.SetFrameCount(readable);
    frame_number_.SetFrame(0);
    return true;
}

PassableItem<VideoFrame> VideoReaderElement::RefuseUnplayable()
{
    // Asked here, on the connection's thread, and only when it is reported: the answer may
    // take FFmpeg a while.
    if (ShouldReport())
        FILE_LOG(logERROR) << GetId() << ": " << WhyNotPlayable();
    const boost::shared_ptr<VideoFrame> blank = blanker_.Next();
    if (!blank)
        Refuse();
    preview_.SubmitFrame(blank->image);
    return PassableItem<VideoFrame>(blank);
}

std::string VideoReaderElement::WhyNoFrame(long long position)
{
    const std::string problem = "Could not read frame " + std::to_string(position) + " of " + opened_path_;
    const std::string why = reader_->WhyNoPicture();
    return why.empty() ? problem : problem + ": " + why;
}

void VideoReaderElement::RefuseFrame(const std::string& problem)
{
    Report(problem);
    Refuse();
}

void VideoReaderElement::Refuse()
{
    // Not a CustomException, which would log again on every pass. The connection backs off,
    // instead of asking again as fast as it can.
    throw std::runtime_error("Could not read frame");
}

bool VideoReaderElement::ShouldReport()
{
    // No file chosen yet is no fault.
    return !opened_path_.empty() && failures_.First();
}

void VideoReaderElement::Report(const std::string& problem)
{
    if (ShouldReport())
        FILE_LOG(logERROR) << GetId() << ": " << problem;
}

void VideoReaderElement::OnOneSecondTick()
{
    const long long count = frame_counter_.Get();
    camera_controls_->frame_rate.Set(static_cast<double>(count - last_second_counter_.Get()));
    last_second_counter_.Set(count);
}
