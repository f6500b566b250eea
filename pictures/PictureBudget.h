// What one read of a picture file takes in memory, counted from its header before anything is
// decoded (see pictures/PictureHeader.h), and the budget it is held to.
#pragma once

#include <cstdint>

#include "pictures/PictureHeader.h"

// 768 MiB, what 16384 by 16384 pixels of 8-bit colour take alone; all a read takes counts.
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(768) << 20;

// The bytes a read of the picture with the imread flags (cv::IMREAD_COLOR gives 8-bit colour,
// cv::IMREAD_UNCHANGED what OpenCV gives for the file) takes at once: the file's bytes, the
// picture as read, what the decoder holds beside it, the file's own picture when a read to
// colour converts it after the decode, and a turned copy when `turned`. As large as a 64-bit
// number holds; 0 for a header without a size.
std::uint64_t BytesToRead(const PictureHeader& header, int flags, bool turned, std::uint64_t file_bytes);

// The bytes in megabytes of 2^20 bytes, rounded up, for a message: never less than they are.
std::uint64_t MegabytesUp(std::uint64_t bytes);
