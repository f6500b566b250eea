#include "pictures/ImageFile.h"

cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome, PictureDecoder& decoder)
{
    return decoder.Read(path, flags, outcome);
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
