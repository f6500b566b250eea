// Every fuzz program holds this in place of libhwy's own (FFmpeg's JPEG XL decoder loads
// libhwy). While it loads, libhwy times its clock, and the number of blocks it allocates
// meanwhile depends on how busy the machine is: every heap address after it, and so the
// pointer compares that steer the mutations, would differ from run to run. No fuzz program
// measures time with it.
#include <cstdint>

namespace hwy::platform {

std::uint64_t TimerResolution()
{
    return 1;
}

}  // namespace hwy::platform
