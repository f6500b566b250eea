// Where the picture decoding program is: the build tree's copy, by the path the build fixed,
// else the one beside the running executable. Safe on any thread.
#pragma once

#include <string>

// The program decoders start from now on; empty when none is there.
std::string DecoderProgram();

// Makes decoders started from now on run another program, for the tests that fake one; an
// empty path goes back to the real one.
void UseDecoderProgram(const std::string& path);
