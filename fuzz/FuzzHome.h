// The home folder of a fuzz program: a temporary folder of its own that HOME points at for
// the whole run, so nothing an input makes the back end do reaches the real home; it is
// removed when the program exits (a crash leaves it for a look). One per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzhome {

// Makes the folder, points HOME at it and silences the log, whose lines would cost more
// than the parsing under test. The folder is the one ORVANE_FUZZ_HOME names, which must not
// exist yet (a fixed name keeps a run repeatable, as paths reach the compares that steer the
// mutations), or else a fresh one under TMPDIR. Call first; aborts when it cannot be made.
void Enter();

// The folder, ending in "/".
const std::string& Path();

// Replaces the file's content with the bytes; aborts when it cannot.
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Removes everything inside the folder, so what one input left does not reach the next.
void Empty(const std::string& folder);

}  // namespace fuzzhome
