/*
 * Shrink resizes each frame by nearest pixel into resized_: straight to the target, or, with high
 * quality, to at most twice the target each way. Rescale then makes the QImage, running a cubic
 * resize into smoothed_ only when resized_ is not already the target size. Shrink drops the last
 * result first, so GetImage gives the empty pointer until Rescale follows.
 */
#include "core/CvToQtRescaler.h"

#include "core/FILELog.h"
#include "core/OpenCvToQtConversions.h"

#include <boost/make_shared.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

void CvToQtRescaler::SetHighQuality(bool high_quality)
{
    high_quality_.Set(high_quality);
}

void CvToQtRescaler::SetSize(int width, int height)
{
    target_width_ = width;
    target_height_ = height;
}

void CvToQtRescaler::SetWidth(int width, cv::Size source)
{
    target_width_ = width;
    target_height_ = HeightForWidth(width, source);
}

bool CvToQtRescaler::Shrink(const cv::Mat& image)
{
    shrunk_ = false;
    result_.reset();
    // With no target area nothing is kept and shrunk_ stays false, so Rescale leaves the result
    // empty.
    if (target_width_ < 1 || target_height_ < 1) {
        return false;
    }
    source_size_ = image.size();
    showable_ = HasRgbForm(image.type());
    if (showable_) {
        // Picking pixels is the one cheap step on a frame many times the target's size; the
        // cubic step, when wanted, follows in Convert on what is left, at most twice the target.
        const cv::Size target(target_width_, target_height_);
        const cv::Size kept = high_quality_.Get() ? PickedSize(image.size(), target) : target;
        cv::resize(image, resized_, kept, 0.0, 0.0, cv::INTER_NEAREST);
    }
    shrunk_ = true;
    return true;
}

cv::Size CvToQtRescaler::PickedSize(cv::Size source, cv::Size target)
{
    // A 1920x1080 frame for a 320x180 target keeps 640x360; a 400x300 frame for the same target
    // keeps 400x300.
    return cv::Size(std::min(source.width, 2 * target.width), std::min(source.height, 2 * target.height));
}

void CvToQtRescaler::Rescale()
{
    if (shrunk_)
        result_ = MakeImage();
}

boost::shared_ptr<QImage> CvToQtRescaler::MakeImage()
{
    if (!showable_) {
        return boost::make_shared<QImage>();
    }
    const cv::Size target(target_width_, target_height_);
    if (resized_.size() == target) {
        return boost::make_shared<QImage>(MatToRgb32(resized_));
    }
    cv::resize(resized_, smoothed_, target, 0.0, 0.0, cv::INTER_CUBIC);
    return boost::make_shared<QImage>(MatToRgb32(smoothed_));
}

boost::shared_ptr<QImage> CvToQtRescaler::GetImage() const
{
    if (!result_) {
        FILE_LOG(logERROR) << "Null Image in rescaler";
    }
    return result_;
}

cv::Size CvToQtRescaler::GetSourceSize() const
{
    return source_size_;
}

int CvToQtRescaler::HeightForWidth(int width, cv::Size source)
{
    if (source.width < 1 || source.height < 1) {
        return 0;
    }
    // Truncates toward zero: width 300 of a 1000x500 source gives 150, and width 100 of a 3x2
    // source gives 66.
    return static_cast<int>(width / (static_cast<double>(source.width) / source.height));
}
