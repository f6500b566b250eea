#include "pictures/RoutineNotes.h"

#include <algorithm>
#include <iterator>

namespace {

// A JPEG 2000 codestream without its file's boxes never names a colour space.
const char* const kNotes[] = {
    "OpenJPEG2000: Image has unknown or unspecified color space, SRGB is assumed",
};

}  // namespace

bool IsRoutineNote(const std::string& message)
{
    return std::find(std::begin(kNotes), std::end(kNotes), message) != std::end(kNotes);
}
