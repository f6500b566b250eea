/*
 * Small image helpers built on OpenCV: grey and colour conversion, scaling a frame down to 8 bits
 * with the channel count a caller needs, one colour to HSV, drawing a rotated outline, fitting a
 * box inside an image, and random colours. ToEightBit is the core step: HasEightBitForm gates the
 * input type, EightBitScale picks the factor for convertTo, and ChannelConversion picks the
 * cvtColor code applied afterwards. No function keeps state between calls.
 */
#include "core/ImageConversions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

void ToGrey(const cv::Mat& src, cv::Mat& dst)
{
    // Grey input is shared rather than converted; the address check skips assigning a Mat to
    // itself.
    if (src.type() == CV_8UC1) {
        if (&src != &dst)
            dst = src;
    } else if (src.type() == CV_8UC3) {
        cv::cvtColor(src, dst, cv::COLOR_BGR2GRAY);
    }
}

void ToColour(const cv::Mat& src, cv::Mat& dst)
{
    if (src.type() == CV_8UC1) {
        cv::cvtColor(src, dst, cv::COLOR_GRAY2BGR);
    } else if (src.type() == CV_8UC3) {
        if (&src != &dst)
            dst = src;
    }
}

namespace {

// The cvtColor code that gives the wanted channels; -1 when they are there already.
int ChannelConversion(int channels, ChannelsWanted wanted)
{
    switch (wanted) {
    case ChannelsWanted::Grey:
        // For example, BGRA input with Grey wanted gives COLOR_BGRA2GRAY, while grey input gives
        // -1 and is left as it is.
        return channels == 3 ? cv::COLOR_BGR2GRAY : channels == 4 ? cv::COLOR_BGRA2GRAY : -1;
    case ChannelsWanted::Colour:
        return channels == 1 ? cv::COLOR_GRAY2BGR : channels == 4 ? cv::COLOR_BGRA2BGR : -1;
    case ChannelsWanted::GreyOrColour:
        // Grey and BGR both satisfy GreyOrColour, so only BGRA needs a conversion, which drops its
        // alpha.
        return channels == 4 ? cv::COLOR_BGRA2BGR : -1;
    case ChannelsWanted::Unchanged:
        return -1;
    }
    return -1;
}

// The factor that brings a value of the depth to 0..255; 0 for depths without an 8-bit form.
double EightBitScale(int depth)
{
    switch (depth) {
    case CV_8U:
        return 1.0;
    case CV_16U:
        // 257 is the step from 8 to 16 bits: 65535 becomes 255.
        return 1.0 / 257.0;
    case CV_16S:
        // With this factor, 32767 becomes 255.
        return 255.0 / 32767.0;
    case CV_32F:
    case CV_64F:
        // A floating-point value of 1.0 becomes 255.
        return 255.0;
    default:
        return 0.0;
    }
}

}  // namespace

bool HasEightBitForm(int type)
{
    const int channels = CV_MAT_CN(type);
    // For example, CV_16UC2 is rejected for its two channels, and CV_32S is rejected because its
    // scale is 0.
    return EightBitScale(CV_MAT_DEPTH(type)) > 0.0 && (channels == 1 || channels == 3 || channels == 4);
}

void ToEightBit(const cv::Mat& src, cv::Mat& dst, ChannelsWanted wanted)
{
    if (!HasEightBitForm(src.type()))
        CV_Error(cv::Error::StsUnsupportedFormat,
                 "grey, BGR or BGRA frames of 8 or 16 bits or of floating point are needed");
    // Eight starts as a header that shares src, so 8-bit input is never copied; convertTo into a
    // different type gives eight new data and leaves src's pixels alone, even when src and dst are
    // the same Mat.
    cv::Mat eight = src;
    if (src.depth() == CV_32F || src.depth() == CV_64F) {
        // Held to 0..1 first: a value scaled past the range of int would come out as 0.
        cv::Mat held;
        cv::max(src, cv::Scalar::all(0.0), held);
        cv::min(held, cv::Scalar::all(1.0), held);
        held.convertTo(eight, CV_8U, EightBitScale(src.depth()), 0.0);
    } else if (src.depth() != CV_8U) {
        // convertTo saturates: negative values become 0.
        src.convertTo(eight, CV_8U, EightBitScale(src.depth()), 0.0);
    }
    const int code = ChannelConversion(src.channels(), wanted);
    // When the code is -1, dst shares eight, which may in turn share src.
    if (code >= 0)
        cv::cvtColor(eight, dst, code);
    else
        dst = eight;
}

cv::Scalar BgrToHsv(const cv::Scalar& bgr)
{
    cv::Mat colour(1, 1, CV_32FC4);
    colour.at<cv::Vec4f>(0, 0) = cv::Vec4f(static_cast<float>(bgr[0]), static_cast<float>(bgr[1]),
                                           static_cast<float>(bgr[2]), static_cast<float>(bgr[3]));
    cv::Mat hsv;
    // The fourth component is written as well, but only three channels are read back.
    cv::cvtColor(colour, hsv, cv::COLOR_BGR2HSV);
    const cv::Vec3f pixel = hsv.at<cv::Vec3f>(0, 0);
    // The float conversion gives degrees and 0..1; 8-bit HSV frames, which the
    // result is compared with, hold half degrees and 0..255.
    return cv::Scalar(pixel[0] / 2.0, pixel[1] * 255.0, pixel[2], 0.0);
}

void DrawRotatedRect(cv::Mat& image, const cv::RotatedRect& rect, int thickness, const cv::Scalar& colour)
{
    // An extent on only one side, such as a zero-width line, is still drawn.
    if (rect.size.width <= 0 && rect.size.height <= 0)
        return;
    cv::Point2f corners[4];
    rect.points(corners);
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f& from = corners[i];
        // Taking the index modulo 4 joins the last corner back to the first, which closes the
        // outline.
        const cv::Point2f& to = corners[(i + 1) % 4];
        cv::line(image, cv::Point(cvRound(from.x), cvRound(from.y)), cv::Point(cvRound(to.x), cvRound(to.y)),
                 colour, thickness, cv::LINE_8, 0);
    }
}

namespace {

bool InsideImage(const cv::Rect& box, const cv::Size& size)
{
    // 64-bit sums: a box far outside must not overflow.
    return box.x >= 0 && box.y >= 0 && std::int64_t(box.x) + box.width <= size.width &&
           std::int64_t(box.y) + box.height <= size.height;
}

}  // namespace

cv::Rect FitRectInImage(cv::Rect& box, const cv::Size& image_size, int min_side)
{
    // An image with no area leaves the box untouched.
    if (image_size.width <= 0 || image_size.height <= 0)
        return box;
    box.width = std::max(box.width, 0);
    box.height = std::max(box.height, 0);
    if (box.height > image_size.height)
        box.height = image_size.height;
    if (box.width > image_size.width)
        box.width = image_size.width;

    // Each pass moves each edge by at most one pixel, and the 10000-pass bound limits the work. A
    // box that is already inside never enters the loop, so min_side is not applied to it.
    for (int pass = 0; pass < 10000 && !InsideImage(box, image_size); ++pass) {
        if (box.width < min_side)
            ++box.width;
        if (box.height < min_side)
            ++box.height;
        if (box.y < 0)
            ++box.y;
        // Example: a box at x -5 with width 100 in a 100-wide image gains 1 on each pass and
        // reaches x 0 after 5 passes.
        if (box.x < 0)
            ++box.x;
        if (std::int64_t(box.x) + box.width > image_size.width)
            --box.x;
        if (std::int64_t(box.y) + box.height > image_size.height)
            --box.y;
        // Width can only exceed the image here after min_side has grown it past the clamp above.
        if (box.width > image_size.width)
            box.width -= 2;
        if (box.height > image_size.height)
            box.height -= 2;
    }
    return box;
}

cv::Scalar RandomColour()
{
    const int red = std::rand() % 255;
    const int green = std::rand() % 255;
    const int blue = std::rand() % 255;
    return cv::Scalar(blue, green, red, 0);
}
