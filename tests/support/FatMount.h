// A FAT file system, as on a USB stick or a camera card, made in an image file in a temporary
// folder and mounted there with fusefat for the lifetime of the object. Where one cannot be had
// (no /dev/fuse, the tools missing, the mount refused), Why() says why, for the test to skip.
// fusefat itself corrupts a folder near its 60th long name (a name that is not 8.3 upper case;
// every temporary is one, removed ones count): a test on a mount keeps each folder's long names
// well below that, at 20 or fewer, and says how many it makes. Owns the image, the mount and
// its folder.
#pragma once

#include "support/TestSupport.h"

#include <string>

namespace testsupport {

class FatMount {
public:
    FatMount();
    ~FatMount();
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;

    // Empty when mounted.
    const std::string& Why() const { return why_; }
    // The mount point: the root folder of the FAT.
    const std::string& Path() const { return mount_point_; }
    std::string File(const std::string& name) const { return mount_point_ + "/" + name; }

private:
    std::string Mount();

    TempDir dir_;
    std::string mount_point_;
    std::string why_;
};

}  // namespace testsupport

// Skips the test, saying why, when the FAT could not be mounted.
#define SKIP_WITHOUT_FAT(fat)                                                                                \
    do {                                                                                                     \
        if (!(fat).Why().empty())                                                                            \
            GTEST_SKIP() << "No FAT file system to test on: " << (fat).Why();                                \
    } while (false)
