/*
 * Replaces each frame with its Canny edge map. The image is made 8-bit grey, and cv::Canny runs
 * with both thresholds held to 0-255, a 3 by 3 Sobel aperture and the L1 gradient, leaving one
 * channel of 0 and 255.
 */
#include "elements/EdgeDetect.h"

#include <opencv2/imgproc.hpp>

#include "core/ImageConversions.h"
#include "core/SettingRange.h"

namespace {

const char kThresholdDescriptor[] = "min=0, max=255";

}  // namespace

EdgeDetect::EdgeDetect(boost::shared_ptr<ControlAndStatus> controls) : ElementFilter<VideoFrame>(controls)
{
    settings.AddSetting("_threshold_1", &threshold_1_, kThresholdDescriptor);
    settings.AddSetting("_threshold_2", &threshold_2_, kThresholdDescriptor);
}

EdgeDetect::~EdgeDetect() = default;

PassableItem<VideoFrame> EdgeDetect::Process(PassableItem<VideoFrame> item)
{
    cv::Mat& image = item.data->image;
    ToEightBit(image, image, ChannelsWanted::Grey);
    static const SettingRange<double> threshold_range(kThresholdDescriptor);
    cv::Canny(image, image, threshold_range.Hold(threshold_1_.Get()),
              threshold_range.Hold(threshold_2_.Get()), 3, false);
    return item;
}
