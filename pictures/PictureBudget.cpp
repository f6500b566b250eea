/*
 * Counts a read's bytes from the header alone, and rounds them up to megabytes for messages.
 */
#include "pictures/PictureBudget.h"

#include <opencv2/imgcodecs.hpp>

#include "pictures/ByteCount.h"

std::uint64_t BytesToRead(const PictureHeader& header, int flags, bool turned, std::uint64_t file_bytes)
{
    if (!header.sized)
        return 0;
    const bool unchanged = flags == cv::IMREAD_UNCHANGED;
    const std::uint64_t own =
        SaturatingProduct({header.width, header.height, header.channels, header.sample_bytes});
    // Any flags other than IMREAD_UNCHANGED are counted as 8-bit three-channel colour, so 1000 by
    // 1000 pixels gives 3,000,000 bytes.
    const std::uint64_t held = unchanged ? own : SaturatingProduct({header.width, header.height, 3});
    const std::uint64_t converted = !unchanged && header.converts_after_decode ? own : 0;
    return SaturatingSum({file_bytes, held, header.working_bytes, converted, turned ? held : 0});
}

std::uint64_t MegabytesUp(std::uint64_t bytes)
{
    // Adds one for any remainder, so 1,048,577 bytes gives 2.
    return bytes / (1 << 20) + (bytes % (1 << 20) != 0);
}
