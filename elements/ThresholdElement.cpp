/*
 * Thresholds each frame in place: the image is made 8-bit grey, then cv::threshold runs with the
 * threshold, maximum value and type settings, each held within the range of the descriptor it was
 * registered with.
 */
#include "elements/ThresholdElement.h"

#include <opencv2/imgproc.hpp>

#include "core/ImageConversions.h"
#include "core/SettingRange.h"

namespace {

// Each descriptor both registers its setting and bounds its value in Process, so editing one
// string changes both.
const char kThresholdDescriptor[] = "min=1, max=255";
const char kMaxValueDescriptor[] = "min=0, max=255";
const char kTypeDescriptor[] = "items=[Binary][Binary Inverted][Truncated][To Zero][To Zero Inverted]";

}  // namespace

ThresholdElement::ThresholdElement(boost::shared_ptr<ControlAndStatus> controls)
    : ElementFilter<VideoFrame>(controls)
{
    settings.AddSetting("_threshold", &threshold_, kThresholdDescriptor);
    settings.AddSetting("_max_value", &max_value_, kMaxValueDescriptor);
    settings.AddSetting("_type", &type_, kTypeDescriptor);
}

ThresholdElement::~ThresholdElement() = default;

PassableItem<VideoFrame> ThresholdElement::Process(PassableItem<VideoFrame> item)
{
    cv::Mat& image = item.data->image;
    // The 0..255 ranges below match the pixel values of an 8-bit image.
    ToEightBit(image, image, ChannelsWanted::Grey);
    // Static, so each descriptor is parsed once and shared by every instance.
    static const SettingRange<int> threshold_range(kThresholdDescriptor);
    static const SettingRange<int> max_value_range(kMaxValueDescriptor);
    // Past the list, OpenCV reads the number as flags: its automatic thresholds, or none.
    static const SettingRange<int> type_range(kTypeDescriptor);
    // A stored threshold of 0, for example, is held within 1..255 before use.
    cv::threshold(image, image, static_cast<double>(threshold_range.Hold(threshold_.Get())),
                  static_cast<double>(max_value_range.Hold(max_value_.Get())), type_range.Hold(type_.Get()));
    return item;
}
