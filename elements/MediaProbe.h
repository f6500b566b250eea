// Tells what a file that OpenCV's capture would not open holds, so that the log can say why
// it does not play: the streams are read with FFmpeg's own demuxers, without decoding.
// Safe on any thread; the caller checks first that the path names a regular file.
#pragma once

#include <string>

enum class MediaContent {
    kUnreadable,     // no container FFmpeg knows, or one it cannot read
    kNoVideoStream,  // a container with streams, none of them a video (audio only, say)
    kVideoStream,    // a container with a video stream
};

MediaContent ProbeMedia(const std::string& path);
