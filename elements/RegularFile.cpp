/*
 * Tells whether the path, with links followed, names a regular file.
 */
#include "elements/RegularFile.h"

#include <sys/stat.h>

bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
