// Tells what a video file holds beyond what OpenCV's capture says: why it does not play, for
// the log, and how its picture is turned. The streams are read with FFmpeg's own demuxers,
// without decoding. Safe on any thread; the caller checks first that the path names a
// regular file.
#pragma once

#include <string>

enum class MediaContent {
    kUnreadable,     // no container FFmpeg knows, or one it cannot read
    kNoVideoStream,  // a container with streams, none of them a video (audio only, say)
    kVideoStream,    // a container with a video stream
};

MediaContent ProbeMedia(const std::string& path);

// The turn, clockwise in degrees (0, 90, 180 or 270), that shows the file's video as FFmpeg's
// player does: the display matrix of its first video stream, which phones write for a
// portrait video. 0 when there is none, it turns by no quarter, or the file cannot be read.
int ProbeRotation(const std::string& path);
