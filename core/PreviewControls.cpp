/*
 * Turns pipeline frames into preview QImages and maps widget clicks back to image coordinates. A
 * GUI RequestPreview sets wanted_. The next SubmitFrame claims the single rescale slot in
 * BeginRescale, shrinks the frame on its own thread and posts RunRescale to the worker pool.
 * RunRescale publishes the image, its source size and ready under the hand-over mutex, then frees
 * the slot. The GUI polls IsImageReady and takes the image with GetImage, which also sets the
 * mapper used by SetClickedPoint and SetPoint. Each request yields at most one rescale.
 */
#include "core/PreviewControls.h"

#include "core/ControlAndStatus.h"
#include "core/CustomException.h"
#include "core/FILELog.h"
#include "core/OpenCvToQtConversions.h"
#include "core/PreviewSettings.h"
#include "core/WorkerPool.h"

#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>

#include <algorithm>
#include <cmath>

namespace {

boost::shared_ptr<PreviewSettings> FetchPreviewSettings(const boost::shared_ptr<ControlAndStatus>& hub)
{
    if (!hub) {
        throw CustomException("Preview controls need the control hub");
    }
    return hub->GetSharedControl<PreviewSettings>("");
}

// No wider than a screen could show, whatever a zoom asks for.
constexpr int kMaxImageWidth = 8192;

}  // namespace

// hand_over_ is made once and shared with every posted rescale task.
PreviewControls::PreviewControls(boost::shared_ptr<ControlAndStatus> hub)
    : ControlBaseClass("PreviewControls"), hub_(hub), preview_settings_(FetchPreviewSettings(hub_)),
      hand_over_(boost::make_shared<HandOver>())
{
}

PreviewControls::~PreviewControls() = default;

void PreviewControls::SubmitFrame(const cv::Mat& image)
{
    // BeginRescale is tested last, so an empty frame or disabled preview leaves wanted_ and busy
    // untouched. Once it returns true, every path must either post RunRescale or call EndRescale,
    // hence the catch below.
    if (image.empty() || disabled_.Get() || !BeginRescale()) {
        return;
    }
    WarnIfNoRgbForm(image, "Preview", unshowable_types_);
    try {
        // Flags the change for TakeSizeChanged and gives the mapper the new image size.
        if (image.size() != image_size_.Get()) {
            size_changed_.Set(true);
            StoreImageSize(image.size());
        }
        CvToQtRescaler& rescaler = hand_over_->rescaler;
        rescaler.SetWidth(image_width_.Get(), image.size());
        rescaler.SetHighQuality(preview_settings_->high_quality_rescaling.Get());
        if (!rescaler.Shrink(image)) {
            EndRescale();  // a widget without area has nothing to show
            return;
        }
        // The task holds its own shared_ptr, so the hand-over outlives this object while a rescale
        // runs.
        boost::shared_ptr<HandOver> hand_over = hand_over_;
        GlobalWorkerPool().Post([hand_over] { RunRescale(hand_over); });
    } catch (...) {
        EndRescale();
        throw;
    }
}

bool PreviewControls::TakeSizeChanged()
{
    // Reports a size change once; the flag is cleared after reading.
    const bool changed = size_changed_.Get();
    size_changed_.Set(false);
    return changed;
}

bool PreviewControls::IsEnabled()
{
    return !disabled_.Get();
}

void PreviewControls::SetDisabled(bool disabled)
{
    disabled_.Set(disabled);
}

void PreviewControls::RequestPreview(int width, double pixel_ratio)
{
    preview_width_.Set(width);
    // A ratio that is not a positive number keeps the widget's own width.
    const double pixels = pixel_ratio > 0.0 ? std::round(width * pixel_ratio) : width;
    image_width_.Set(static_cast<int>(std::min(pixels, static_cast<double>(kMaxImageWidth))));
    wanted_.Set(true);
}

bool PreviewControls::IsPreviewWanted()
{
    return wanted_.Get();
}

bool PreviewControls::IsImageReady()
{
    boost::lock_guard<boost::mutex> lock(hand_over_->mutex);
    return hand_over_->ready;
}

boost::shared_ptr<QImage> PreviewControls::GetImage()
{
    boost::shared_ptr<QImage> finished;
    cv::Size source_size;
    {
        boost::lock_guard<boost::mutex> lock(hand_over_->mutex);
        // Clearing ready under the lock hands each finished image out once; the mapper is then
        // updated outside this lock.
        hand_over_->ready = false;
        finished = hand_over_->finished;
        source_size = hand_over_->finished_source_size;
    }
    if (!finished) {
        FILE_LOG(logERROR) << "Null Image in rescaler";
        return finished;
    }
    // Map against the frame this image was made from, even if a newer frame has another size.
    const int width = preview_width_.Get();
    {
        boost::lock_guard<boost::mutex> lock(mapper_mutex_);
        mapper_.SetImageSize(source_size);
        // The height follows the source aspect ratio for the requested width.
        mapper_.SetWidgetSize(width, CvToQtRescaler::HeightForWidth(width, source_size));
    }
    return finished;
}

cv::Size PreviewControls::GetImageSize()
{
    return image_size_.Get();
}

void PreviewControls::SetClickedPoint(QPoint point)
{
    selected_point.Set(MapWidgetPoint(point));
    clicked.Set(true);
}

// Moves the point without raising clicked.
void PreviewControls::SetPoint(QPoint point)
{
    selected_point.Set(MapWidgetPoint(point));
}

void PreviewControls::RunRescale(const boost::shared_ptr<HandOver>& hand_over)
{
    boost::shared_ptr<QImage> image;
    try {
        hand_over->rescaler.Rescale();
        image = hand_over->rescaler.GetImage();
    } catch (...) {
        // Otherwise this preview would never receive another frame.
        boost::lock_guard<boost::mutex> lock(hand_over->mutex);
        hand_over->busy = false;
        throw;
    }
    // Clearing busy lets the next requested frame claim the slot.
    boost::lock_guard<boost::mutex> lock(hand_over->mutex);
    hand_over->finished = image;
    hand_over->finished_source_size = hand_over->rescaler.GetSourceSize();
    hand_over->ready = true;
    hand_over->busy = false;
}

bool PreviewControls::BeginRescale()
{
    // Under the mutex, two frames cannot both claim the slot. Clearing ready keeps IsImageReady
    // false until this rescale finishes, and consuming wanted_ ties one request to one rescale.
    boost::lock_guard<boost::mutex> lock(hand_over_->mutex);
    if (hand_over_->busy || !wanted_.Get()) {
        return false;
    }
    hand_over_->busy = true;
    hand_over_->ready = false;
    wanted_.Set(false);
    return true;
}

void PreviewControls::EndRescale()
{
    boost::lock_guard<boost::mutex> lock(hand_over_->mutex);
    hand_over_->busy = false;
}

void PreviewControls::StoreImageSize(cv::Size size)
{
    image_size_.Set(size);
    boost::lock_guard<boost::mutex> lock(mapper_mutex_);
    mapper_.SetImageSize(size);
}

cv::Point2d PreviewControls::MapWidgetPoint(QPoint point)
{
    // GetImage and StoreImageSize change the mapper from other threads, so every use takes
    // mapper_mutex_.
    boost::lock_guard<boost::mutex> lock(mapper_mutex_);
    return mapper_.WidgetToImage(ToDoublePoint(point));
}
