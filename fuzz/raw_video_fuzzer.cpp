// The bytes as a raw video file through the reader: a file it opens holds as many frames
// as whole frames follow the header, and each frame's pixels are the file's bytes at its
// place; a frame outside them is refused with std::out_of_range. Anything else traps.
#include "FuzzHome.h"

#include "core/VideoFormat.h"
#include "core/VideoFrame.h"
#include "elements/RawImageReader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

bool IsRefused(RawImageReader& reader, std::int64_t frame)
{
    try {
        reader.GetFrame(frame);
    } catch (const std::out_of_range&) {
        return true;
    }
    return false;
}

// The frame's pixels against the file's bytes; returns the frame's size in bytes.
std::size_t CheckFrame(RawImageReader& reader, std::int64_t frame, const std::uint8_t* data, std::size_t size)
{
    const cv::Mat image = reader.GetFrame(frame).data->image;
    Require(image.isContinuous(), "A frame is not one block of pixels");
    const std::size_t frame_bytes = image.total() * image.elemSize();
    const std::size_t at = VideoFormat::GetHeaderSize() + static_cast<std::size_t>(frame) * frame_bytes;
    Require(frame_bytes > 0 && at + frame_bytes <= size, "A frame lies beyond the file");
    Require(std::memcmp(image.data, data + at, frame_bytes) == 0,
            "A frame's pixels are not the file's bytes");
    return frame_bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhome::Enter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzhome::Path() + "video.raw";
    fuzzhome::WriteFile(path, data, size);
    RawImageReader reader;
    if (!reader.Open(path))
        return 0;
    const std::int64_t frames = reader.GetNumberOfFrames();
    Require(frames >= 1, "An opened file holds no frame");
    const std::size_t frame_bytes = CheckFrame(reader, 0, data, size);
    Require(static_cast<std::size_t>(frames) == (size - VideoFormat::GetHeaderSize()) / frame_bytes,
            "The frame count is not the whole frames after the header");
    CheckFrame(reader, frames - 1, data, size);
    Require(IsRefused(reader, frames) && IsRefused(reader, -1), "A frame outside the file was not refused");
    return 0;
}
