// The one list of the picture formats the system reads ("Image Read" and the members of a
// numbered sequence): how files of each are named, and how OpenCV 4.6 decodes them. Whether a
// file is a picture is decided here, by its first bytes (see elements/PictureHeader.h). Safe on
// any thread.
#pragma once

#include <string>

#include "elements/PictureHeader.h"

// Whether the file starts as a picture of a listed format; reads the first bytes only and
// decodes nothing.
bool IsPictureFile(const std::string& path);

// Whether the name ends in the extension of a listed format, in any case ("shot_1.PNG").
bool HasPictureExtension(const std::string& path);

// Whether OpenCV decodes the format from bytes in memory; it decodes the others only from a
// file, and would write the bytes to the system's temporary folder for them.
bool DecodesFromMemory(PictureFormat format);
