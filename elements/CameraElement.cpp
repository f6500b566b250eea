/*
 * The constructor opens camera 0, makes a setting of each listed property the camera answers and
 * starts one-second ticks. GetData applies edited property values under camera_mutex_, reads a
 * frame, stamps its number and time and feeds the preview. OnOneSecondTick turns the frame counter
 * into a frames-per-second figure in the shared camera controls.
 */
#include "elements/CameraElement.h"

#include <cmath>
#include <utility>

#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>
#include <opencv2/videoio.hpp>

#include "core/ControlAndStatus.h"
#include "core/CustomException.h"
#include "core/FILELog.h"
#include "elements/OpenCvVideoCapture.h"
#include "engine/MakeUnownedPtr.h"

namespace {

// A capture property and the setting name it gets.
struct CameraProperty {
    const char* name;
    int id;
};

// Probed, and so listed as settings, in this order.
const CameraProperty kCameraProperties[] = {
    {"Brightness", cv::CAP_PROP_BRIGHTNESS},
    {"Contrast", cv::CAP_PROP_CONTRAST},
    {"Hue", cv::CAP_PROP_HUE},
    {"Gain", cv::CAP_PROP_GAIN},
    {"Saturation", cv::CAP_PROP_SATURATION},
    {"Exposure", cv::CAP_PROP_EXPOSURE},
    {"FPS", cv::CAP_PROP_FPS},
    {"Mode", cv::CAP_PROP_MODE},
};

}  // namespace

CameraElement::CameraElement(boost::shared_ptr<ControlAndStatus> context_in)
    : CameraElement(context_in, boost::make_shared<OpenCvVideoCapture>())
{
}

CameraElement::CameraElement(boost::shared_ptr<ControlAndStatus> context_in,
                             boost::shared_ptr<VideoCaptureInterface> capture, Clock clock)
    : ElementBase(context_in), capture_(std::move(capture)), clock_(std::move(clock)), preview_(context_in),
      camera_controls_(context_in->GetSharedControl<CameraControls>(""))
{
    // Frame times count from construction until Reset restarts the watch.
    stop_watch_.Restart(clock_());
    AddOutput(MakeUnownedPtr<Source<VideoFrame>>(this), "Video Out");
    settings.AddSetting("_preview", &preview_, "");
    // Opened before the properties are registered, since registering reads each property's value
    // from the capture; a failure throws out of the constructor.
    OpenCamera();
    RegisterProperties();
    log_properties_signal.connect([this] { LogProperties(); });
    StartOneSecondTicks();
}

CameraElement::Clock CameraElement::SteadyClock()
{
    return [] { return boost::chrono::steady_clock::now(); };
}

CameraElement::~CameraElement()
{
    StopOneSecondTicks();
}

void CameraElement::OpenCamera()
{
    if (!capture_->Open(0) || !capture_->IsOpened()) {
        capture_->Release();
        throw CustomException("Camera cannot be loaded");
    }
    FILE_LOG(logDEBUG) << "Camera succesfully opened";
}

void CameraElement::RegisterProperties()
{
    for (const CameraProperty& property : kCameraProperties)
        AddCameraProperty(property.id, property.name);
}

void CameraElement::AddCameraProperty(int property_id, const std::string& name)
{
    const double value = capture_->Get(property_id);
    // Cameras answer -1 for a property they do not have.
    if (std::fabs(value + 1.0) <= 0.1)
        return;
    FILE_LOG(logDEBUG) << "Adding " << name << " as a property of camera";
    auto property = boost::make_shared<VariableWithPropId>(value, property_id, name);
    // The setting points into the property object, which properties_ keeps alive as long as the
    // element.
    settings.AddSetting(name, &property->value, "other=no-limits");
    properties_.push_back(property);
}

PassableItem<VideoFrame> CameraElement::GetData()
{
    // Cleared before applying, so a change made meanwhile is applied next frame.
    if (settings_changed_flag.Get()) {
        settings_changed_flag.Set(false);
        ApplyProperties();
    }
    auto frame = boost::make_shared<VideoFrame>();
    {
        boost::lock_guard<boost::mutex> lock(camera_mutex_);
        // The same mutex as ApplyProperties and LogProperties, so no property call reaches the
        // capture during a read.
        capture_->Read(frame->image);
    }
    frame->frame_number = frame_counter_++;
    frame->time = stop_watch_.GetElapsedSeconds(clock_());
    frame->tag = 0;
    // Frames taken so far: 1 after the first frame, which is numbered 0.
    camera_controls_->frame_count.Set(frame->frame_number + 1);
    frame->SetFormat(VideoFormat(frame->image));
    frame->UpdateFormatFromMat();
    // Set after UpdateFormatFromMat, which would mark a one-channel image GREY.
    frame->format.SetColourSpace(VideoFormat::BGR);
    preview_.SubmitFrame(frame->image);
    return PassableItem<VideoFrame>(frame);
}

void CameraElement::Reset()
{
    stop_watch_.Restart(clock_());
}

void CameraElement::OnOneSecondTick()
{
    const long long count = frame_counter_.Get();
    // Frames since the previous tick: a counter of 250 now and 225 at the last tick gives 25.
    camera_controls_->frame_rate.Set(static_cast<double>(count - last_second_counter_.Get()));
    last_second_counter_.Set(count);
}

void CameraElement::ApplyProperties()
{
    boost::lock_guard<boost::mutex> lock(camera_mutex_);
    for (const boost::shared_ptr<VariableWithPropId>& property : properties_)
        capture_->Set(property->property_id, property->value.Get());
}

void CameraElement::LogProperties()
{
    boost::lock_guard<boost::mutex> lock(camera_mutex_);
    for (const boost::shared_ptr<VariableWithPropId>& property : properties_)
        FILE_LOG(logDEBUG) << "Propery : " << property->name << " = " << capture_->Get(property->property_id);
}
