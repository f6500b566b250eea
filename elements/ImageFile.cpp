#include "elements/ImageFile.h"

#include "elements/ExifOrientation.h"

#include <vector>

#include <opencv2/imgcodecs.hpp>

cv::Mat ReadImageFile(const std::string& path, int flags, FileOutcome& outcome)
{
    std::vector<unsigned char> bytes;
    outcome = ReadRegularFile(path, kMaxImageFileBytes, bytes);
    if (!outcome.Ok() || bytes.empty())
        return cv::Mat();
    try {
        cv::Mat image = cv::imdecode(bytes, flags);
        // OpenCV turns a picture by its EXIF orientation only when it converts it as well.
        if (flags == cv::IMREAD_UNCHANGED && !image.empty())
            TurnUpright(image, JpegExifOrientation(bytes));
        return image;
    } catch (const cv::Exception&) {
        // A header that asks for more pixels than OpenCV allows.
        return cv::Mat();
    }
}
