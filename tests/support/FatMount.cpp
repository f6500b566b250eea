/*
 * Makes and mounts the FAT for FatMount, and unmounts it when the object is destroyed. The
 * constructor stores Mount's answer in why_, where an empty string means the mount exists. Mount
 * builds an empty image file, formats it with mkfs.fat and mounts it with fusefat. Each external
 * tool is found by FindProgram and run through Run, with its output discarded. The destructor acts
 * only when why_ is empty.
 */
#include "support/FatMount.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

// Compared with the f_type that statfs reports, so IsFuseMount can tell the folder really became a
// mount.
const long kFuseMagic = 0x65735546;
// The image is 32 MiB, which is 33554432 bytes.
const std::uintmax_t kImageBytes = 32u << 20;

// The program's path, looked for in PATH and in the system folders that a user's PATH may lack.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // The system folders are tried after PATH. An unset PATH leaves an empty first field, which
    // the loop skips.
    std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return "";
}

// Runs the program with the arguments, its output discarded; its exit status, -1 when it did not
// run or exit.
int Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A child killed by a signal counts as -1, the same as a failed fork. A failed execv shows up
    // as 127.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool IsFuseMount(const std::string& folder)
{
    struct statfs info {};
    return ::statfs(folder.c_str(), &info) == 0 && info.f_type == kFuseMagic;
}

}  // namespace

// dir_ is declared before mount_point_, so it already exists when File is called here.
FatMount::FatMount() : mount_point_(dir_.File("fat"))
{
    why_ = Mount();
}

FatMount::~FatMount()
{
    if (!why_.empty())
        return;
    // why_ is empty only if Mount found fusermount, so the path here is never empty.
    const std::string unmount = FindProgram("fusermount");
    // If the plain unmount fails, for example while the mount is busy, -z detaches it lazily.
    if (Run({unmount, "-u", mount_point_}) != 0)
        Run({unmount, "-uz", mount_point_});
}

std::string FatMount::Mount()
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "/dev/fuse cannot be opened";
    const std::string make = FindProgram("mkfs.fat");
    const std::string fusefat = FindProgram("fusefat");
    if (make.empty() || fusefat.empty() || FindProgram("fusermount").empty())
        return "mkfs.fat, fusefat or fusermount is not installed (scripts/setup.sh installs them)";
    const std::string image = dir_.File("fat.img");
    std::error_code error;
    std::filesystem::create_directory(mount_point_, error);
    std::ofstream(image, std::ios::binary).close();
    std::filesystem::resize_file(image, kImageBytes, error);
    if (error)
        return "the image file could not be made: " + error.message();
    if (Run({make, image}) != 0)
        return "mkfs.fat failed";
    // A zero exit is not enough: the mount point must also report the FUSE type.
    if (Run({fusefat, "-o", "rw+", image, mount_point_}) != 0 || !IsFuseMount(mount_point_))
        return "fusefat could not mount the image";
    return "";
}

}  // namespace testsupport
