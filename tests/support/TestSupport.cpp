/*
 * Test helpers that change process-wide state and put it back. Each scoped class owns a TempDir
 * member and changes HOME or the working folder in its constructor. Its destructor restores that
 * state, and the destructor body runs before the TempDir member removes the folder, so the process
 * has left the folder before it is deleted. WaitFor polls a condition against a steady clock.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace testsupport {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so on success pattern holds the path of the
    // folder it created.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("could not create a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error code keeps the destructor from throwing, even if the folder is already gone.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ScopedHome::ScopedHome()
{
    const char* home = std::getenv("HOME");
    // Whether HOME existed is kept apart from its text, so a HOME that was unset is unset again
    // rather than set to an empty string.
    had_home_ = home != nullptr;
    if (had_home_) {
        old_home_ = home;
    }
    setenv("HOME", dir_.Path().c_str(), 1);
}

ScopedHome::~ScopedHome()
{
    if (had_home_) {
        setenv("HOME", old_home_.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

ScopedWorkFolder::ScopedWorkFolder() : old_folder_(std::filesystem::current_path().string())
{
    const std::string work = dir_.File("work");
    std::filesystem::create_directory(work);
    std::filesystem::current_path(work);
}

ScopedWorkFolder::~ScopedWorkFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(old_folder_, ignored);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is checked before the deadline, so a zero deadline still tests it once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace testsupport
