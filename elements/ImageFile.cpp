#include "elements/ImageFile.h"

#include <utility>
#include <vector>

#include "elements/PictureHeader.h"

std::string ImageFileOutcome::Describe(const std::string& path) const
{
    if (file.problem == FileProblem::kNotRegular)
        return "Not a regular file: " + path;
    if (!file.Ok())
        return "Could not read image " + path + ": " + file.Describe();
    if (too_large)
        return "Could not read image " + path + ": it declares " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, more than the " + std::to_string(kMaxPicturePixels) +
               " a picture may have";
    return "Could not decode image " + path;
}

cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome, PictureDecoder& decoder)
{
    outcome = ImageFileOutcome();
    std::vector<unsigned char> bytes;
    outcome.file = ReadRegularFile(path, kMaxImageFileBytes, bytes);
    if (!outcome.file.Ok() || bytes.empty())
        return cv::Mat();
    const PictureHeader header = ReadPictureHeader(bytes.data(), bytes.size());
    if (header.MoreThan(kMaxPicturePixels)) {
        outcome.too_large = true;
        outcome.width = header.width;
        outcome.height = header.height;
        return cv::Mat();
    }
    // What tells no size here is not decoded: OpenCV's own limit is fixed when its library
    // loads, before anything here could set it.
    if (!header.sized)
        return cv::Mat();
    return decoder.Decode(std::move(bytes), header, flags);
}

cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome)
{
    PictureDecoder decoder;
    return ReadImageFile(path, flags, outcome, decoder);
}

std::uint64_t PicturesDecoded()
{
    return PictureDecoder::PicturesHanded();
}
