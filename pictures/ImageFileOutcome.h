// What became of a read of an image file, and why it gave no picture in words for the log.
#pragma once

#include <cstdint>
#include <string>

#include "core/RegularFile.h"
#include "pictures/DecodeStatus.h"

struct ImageFileOutcome {
    FileOutcome file;
    DecodeStatus status = DecodeStatus::kNoSize;
    // What was checked: the size the header declares, width by height (0 when it tells none),
    // and the bytes its read would take (see BytesToRead).
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bytes = 0;
    // More than kMaxPicturePixels, or more than kMaxPictureBytes to read; nothing was decoded.
    bool too_large = false;

    // Why the file at the path gave no picture, for the log: "Not a regular file: <path>",
    // "Could not read image <path>: <why>" (too large, its bytes in megabytes, too much memory
    // or time among the reasons), "Could not decode image <path>" (with why, when the decoder failed). Empty
    // for a decode a stop ended, which is no failure of the file's.
    std::string Describe(const std::string& path) const;
};
