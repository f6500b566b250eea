/*
 * Converts OpenCV frames to Qt images and colours. MatToRgb and MatToRgb32 accept only types that
 * HasRgbForm allows, first bringing them to 8 bits through ToEightBit and then reordering the
 * channels to Qt's layout. OpenCvToQtConversions keeps the RGB Mat that its QImage points into.
 */
#include "core/OpenCvToQtConversions.h"

#include "core/ImageConversions.h"

#include <opencv2/imgproc.hpp>

OpenCvToQtConversions::OpenCvToQtConversions(const cv::Mat& image) : source_(image) {}

void OpenCvToQtConversions::ConvertToRgb()
{
    // convertTo into a different type gives source_ new data; the frame's pixels stay as they are.
    MatToRgb(source_, rgb_);
}

QImage OpenCvToQtConversions::GetQImage()
{
    if (rgb_.empty()) {
        image_ = QImage();
    } else {
        // The QImage wraps rgb_'s buffer without copying it. The step is passed explicitly because
        // rows may be padded.
        image_ = QImage(rgb_.data, rgb_.cols, rgb_.rows, static_cast<int>(rgb_.step), QImage::Format_RGB888);
    }
    return image_;
}

bool HasRgbForm(int type)
{
    return HasEightBitForm(type);
}

void MatToRgb(cv::Mat& image, cv::Mat& rgb)
{
    if (!HasRgbForm(image.type())) {
        rgb.release();
        return;
    }
    // The caller's Mat is replaced by the 8-bit header, since image is taken by non-const
    // reference.
    ToEightBit(image, image, ChannelsWanted::Unchanged);
    // The table is indexed by channel count; HasRgbForm lets only 1, 3 and 4 channels reach this
    // line, and those all map to real codes.
    static const int kToRgb[] = {0, cv::COLOR_GRAY2RGB, 0, cv::COLOR_BGR2RGB, cv::COLOR_BGRA2RGB};
    cv::cvtColor(image, rgb, kToRgb[image.channels()]);
}

QImage MatToRgb32(const cv::Mat& image)
{
    // Format_RGB32 is 0xffRRGGBB in native order: blue, green, red, 255 in memory.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 pixels are written as BGRA bytes");
    if (image.empty() || !HasRgbForm(image.type())) {
        return QImage();
    }
    cv::Mat eight;
    ToEightBit(image, eight, ChannelsWanted::Unchanged);
    QImage result(image.cols, image.rows, QImage::Format_RGB32);
    // A QImage that could not be allocated comes back null, and it is returned unfilled.
    if (result.isNull()) {
        return result;
    }
    // Written in place: the target has the size and type the conversions make.
    cv::Mat target(result.height(), result.width(), CV_8UC4, result.bits(),
                   static_cast<size_t>(result.bytesPerLine()));
    if (eight.channels() == 4) {
        const cv::Mat opaque(eight.size(), CV_8UC1, cv::Scalar(255));
        const cv::Mat sources[] = {eight, opaque};
        // The sources' channels are numbered in sequence: eight supplies 0 to 3 and opaque
        // supplies 4. So B, G and R copy across directly, and channel 4, always 255, replaces the
        // alpha.
        static const int kFromTo[] = {0, 0, 1, 1, 2, 2, 4, 3};
        cv::mixChannels(sources, 2, &target, 1, kFromTo, 4);
    } else {
        cv::cvtColor(eight, target, eight.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
    }
    return result;
}

void WarnIfNoRgbForm(const cv::Mat& image, const std::string& viewer, FrameTypeWarning& warning)
{
    if (!HasRgbForm(image.type())) {
        warning.Warn(image.type(), viewer + " cannot show frames of type " + cv::typeToString(image.type()));
    }
}

cv::Scalar QColorToScalar(const QColor& colour)
{
    // Qt's RGB order is reversed here to OpenCV's BGR order.
    return cv::Scalar(colour.blue(), colour.green(), colour.red(), 0);
}

QColor ScalarToQColor(const cv::Scalar& colour)
{
    // Each component is truncated to an int, and alpha is always 255.
    return QColor(static_cast<int>(colour[2]), static_cast<int>(colour[1]), static_cast<int>(colour[0]), 255);
}
