// OpenCV's own pixel limit, a second line behind the header check: OpenCV reads
// OPENCV_IO_MAX_IMAGE_PIXELS once, as its library loads, so the limit is put into the process's
// environment array before any library's initialisers run (pictures/ImageFile.cpp does that
// from the executable's .preinit_array).
#pragma once

#include <cstdint>

// The entry that sets OpenCV's limit to the pixel limit (2^28).
extern char kOpenCvPixelLimitEntry[];

// Whether a value of OPENCV_IO_MAX_IMAGE_PIXELS, as OpenCV reads it (digits, then "KB" or "MB"
// or nothing), holds OpenCV to no more than max_pixels.
bool HoldsToPixels(const char* value, std::uint64_t max_pixels);

// Puts kOpenCvPixelLimitEntry into the NULL-ended environment array in place of one entry,
// since the array cannot grow before the C library takes it up: in place of a limit that holds
// to more pixels, or, when there is none, of an entry of the shell's own that no library reads
// as it loads ("_", "OLDPWD", "SHLVL", "PWD", ...), which it returns to be put back once the
// libraries are loaded. Returns nothing when no entry was displaced; leaves the array as it is
// when it holds a limit as low already, or nothing it may displace.
char* PutOpenCvPixelLimit(char** environment);
