/*
 * Checks how DisplayMatrixOrientation turns FFmpeg display matrices into EXIF orientations 1 to 8,
 * and that ProbeOrientation gives 1, the orientation that turns nothing, when a path holds no
 * readable video. The matrices come from libavutil's own setters, so the expected numbers follow
 * FFmpeg's convention instead of entries written by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

extern "C" {
#include <libavutil/display.h>
}

#include "pictures/MediaProbe.h"
#include "support/TestSupport.h"

namespace {

// Each matrix as FFmpeg makes it: a clockwise turn, then a mirror left to right when asked.
TEST(DisplayMatrixOrientation, IsWhatFFmpegsToolChainsForTheMatrix)
{
    // Angles within half a degree of a right angle count as that angle (89.6 gives 6). Angles
    // further off, such as 45, 135 and 269.2, give 1. 720 and 450 show that whole turns are
    // dropped.
    const struct {
        double clockwise;
        bool mirrored;
        int orientation;
    } cases[] = {
        {0, false, 1},    {90, false, 6},  {180, false, 3},   {270, false, 8}, {-90, false, 8},
        {0, true, 2},     {90, true, 5},   {180, true, 4},    {270, true, 7},  {-90, true, 7},
        {89.6, false, 6}, {89.6, true, 5}, {180.4, true, 4},  {-0.3, true, 2}, {45, false, 1},
        {45, true, 1},    {135, false, 1}, {269.2, false, 1}, {720, false, 1}, {450, true, 5},
    };
    for (const auto& c : cases) {
        std::int32_t matrix[9];
        av_display_rotation_set(matrix, c.clockwise);
        // The mirror is applied after the turn. Swapping the order would change which of 5 and 7 a
        // mirrored quarter turn gives.
        av_display_matrix_flip(matrix, c.mirrored ? 1 : 0, 0);
        EXPECT_EQ(c.orientation, DisplayMatrixOrientation(matrix))
            << c.clockwise << (c.mirrored ? " mirrored" : "");
    }
}

TEST(DisplayMatrixOrientation, AMatrixThatMapsThePictureToNothingLeavesItAsItIs)
{
    const std::int32_t nothing[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1 << 30};
    EXPECT_EQ(1, DisplayMatrixOrientation(nothing));
}

TEST(ProbeOrientation, AFileWithoutAVideoLeavesItAsItIs)
{
    testsupport::TempDir dir;
    // Both a file of junk with a video name and a path that does not exist must give 1.
    std::ofstream(dir.File("junk.mp4")) << "no video in here";
    for (const std::string& path : {dir.File("junk.mp4"), dir.File("missing.mp4")})
        EXPECT_EQ(1, ProbeOrientation(path)) << path;
}

}  // namespace
