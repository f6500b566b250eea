/*
 * Each GetData reads the chosen path into a fresh frame, falls back to the blanker's black frames
 * when nothing was read, and shows the frame in the preview before handing it on. ReadImage logs a
 * failed read once per path. It passes the decoder's remarks on damage to LogRemarks, which words
 * the first warning differently from the later, counted ones.
 */
#include "elements/ImageReadElement.h"

#include <boost/make_shared.hpp>
#include <opencv2/imgcodecs.hpp>

#include "core/FILELog.h"
#include "engine/MakeUnownedPtr.h"
#include "pictures/ImageFile.h"

ImageReadElement::ImageReadElement(boost::shared_ptr<ControlAndStatus> context_in)
    : ElementBase(context_in), preview_(context_in)
{
    settings.AddSetting("_preview", &preview_, "");
    settings.AddSetting("_file_path", &file_path_, "type=file_path");
    AddOutput(MakeUnownedPtr<Source<VideoFrame>>(this), "");
}

PassableItem<VideoFrame> ImageReadElement::GetData()
{
    auto frame = boost::make_shared<VideoFrame>();
    const std::string path = file_path_.Get();
    // Both trackers are told the current path on every frame, before anything is read or logged
    // for it.
    failures_.Use(path);
    remarked_.Use(path);
    // No file chosen yet: nothing to read, nothing to report.
    if (!path.empty())
        frame->image = ReadImage(path);
    if (!frame->image.empty())
        blanker_.Shown(frame->image.size());
    else if (boost::shared_ptr<VideoFrame> blank = blanker_.Next())
        frame = blank;
    preview_.SubmitFrame(frame->image);
    return PassableItem<VideoFrame>(frame);
}

void ImageReadElement::Stop()
{
    decoder_.Stop();
}

cv::Mat ImageReadElement::ReadImage(const std::string& path)
{
    ImageFileOutcome outcome;
    cv::Mat image = ReadImageFile(path, cv::IMREAD_UNCHANGED, outcome, decoder_);
    // A decode ended by Stop is not a failure of the file, so it is never logged.
    if (image.empty() && outcome.status != DecodeStatus::kStopped && failures_.First())
        FILE_LOG(logERROR) << GetId() << ": " << outcome.Describe(path);
    const std::string remarks = decoder_.TakeRemarks();
    if (!remarks.empty() && remarked_.Count())
        LogRemarks(path, remarks);
    return image;
}

void ImageReadElement::LogRemarks(const std::string& path, const std::string& remarks)
{
    if (remarked_.Times() == 1)
        FILE_LOG(logWARNING) << GetId() << ": Picture " << path << " may be damaged: " << remarks;
    else
        FILE_LOG(logWARNING) << GetId() << ": Picture " << path
                             << " may still be damaged: the decoder has said so of " << remarked_.Times()
                             << " versions of the file";
}
