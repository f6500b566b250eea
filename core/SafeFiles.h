// Reading and writing the user's own files in the per-user folder (settings, pipelines) as
// editors do: a link is followed to its end, and the file it leads to is read or written (made,
// in the folder the link points into, when missing), the link kept. Only regular files are read
// or replaced, reads are bounded, and a replacement is a StagedFile, written whole before it is
// put in place, so a failed write leaves the old file whole. Names that arrive from outside are
// checked before they become paths. Stateless.
#pragma once

#include "core/RegularFile.h"

#include <QByteArray>

#include <string>

// False for a name that is empty, longer than 255 bytes, not UTF-8, starts with ".",
// or holds "/", "\\", "..", a NUL or another control character.
bool IsSafeFileName(const std::string& name);

// Whether anything, a dangling link included, lies at the path (links are not followed).
bool PathExists(const std::string& path);

// Whether the path itself is a symbolic link (not followed).
bool IsSymbolicLink(const std::string& path);

// Writes the content as a StagedFile, flushed to disk, to the file the path leads to (after its
// links), and puts it in place only when every byte was written, with the permissions and
// owner of the file it replaces; the old file stays otherwise. Anything but a regular file at
// the end is refused, unopened: a FIFO or device (opening one may block), a folder. Returns
// whether it succeeded; why it did not in *why when given.
bool WriteFileReplacing(const std::string& path, const QByteArray& content, FileOutcome* why = nullptr);

// The content of the regular file of at most max_bytes that the path leads to (after its links),
// read as ReadRegularFile reads it; false (content empty, and why in *why when given) when the
// file is missing, not a plain file, unreadable or larger. Never blocks on a FIFO or device.
bool ReadFileBounded(const std::string& path, long long max_bytes, QByteArray& content,
                     FileOutcome* why = nullptr);
