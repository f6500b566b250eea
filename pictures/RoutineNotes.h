// What a decoder says of every file of a kind, which tells nothing of the file at hand: not a
// remark that the picture may be damaged.
#pragma once

#include <string>

// Whether the message, in the decoder's words, is such a note.
bool IsRoutineNote(const std::string& message);
