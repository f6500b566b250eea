// Tells what a video file holds beyond what OpenCV's capture says: why it does not play, for
// the log, and how its picture is turned and mirrored. The streams are read with FFmpeg's own
// demuxers, without decoding. Safe on any thread; the caller checks first that the path names
// a regular file.
#pragma once

#include <cstdint>
#include <string>

enum class MediaContent {
    kUnreadable,     // no container FFmpeg knows, or one it cannot read
    kNoVideoStream,  // a container with streams, none of them a video (audio only, say)
    kVideoStream,    // a container with a video stream
};

MediaContent ProbeMedia(const std::string& path);

// The size of a file's frames as FFmpeg reads them, its decoders held to max_pixels a frame
// (they refuse a larger one before they take its memory). Run in the decoding process, which
// bounds what FFmpeg takes. `picture` tells a lone picture of any format FFmpeg reads from a
// video, by its demuxer alone (no size then: nothing is decoded); `too_large` a frame beyond
// max_pixels, whose size is then given as declared.
struct FrameSize {
    bool readable = false;
    bool picture = false;
    bool too_large = false;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};
FrameSize ProbeFrameSize(const std::string& path, std::uint64_t max_pixels);

// How FFmpeg's command-line tool shows a picture under the display matrix (nine entries, as
// FFmpeg keeps them), as an EXIF orientation for TurnUpright: 1 to 8, the turn and the mirror.
// 1 when the matrix turns by no quarter or maps the picture to nothing.
int DisplayMatrixOrientation(const std::int32_t* matrix);

// The orientation, as DisplayMatrixOrientation gives it, that shows the file's video as
// FFmpeg's command-line tool does: from the display matrix of its first video stream, which
// phones write for a portrait video or a mirrored one. 1 when there is none or the file
// cannot be read.
int ProbeOrientation(const std::string& path);
