// Whether a file is a picture of a format the system reads ("Image Read" and the members of a
// numbered sequence), by its first bytes or its name (see pictures/ListedFormats.h). Safe on
// any thread.
#pragma once

#include <string>

#include "pictures/PictureHeader.h"

// Whether the file starts as a picture of a listed format; reads the first bytes only and
// decodes nothing.
bool IsPictureFile(const std::string& path);

// Whether the name ends in the extension of a listed format, in any case ("shot_1.PNG").
bool HasPictureExtension(const std::string& path);
