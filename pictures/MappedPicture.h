// A picture whose pixels are a private mapping of a memory file (the decoding process's reply):
// handed on without a copy, written to without touching the file, unmapped with its last
// reference.
#pragma once

#include <opencv2/core/mat.hpp>

// The rows x cols picture of the type whose pixels fill the file, row after row; empty when it
// cannot be mapped. The caller checked the file's size.
cv::Mat MapPicture(int file, int rows, int cols, int type);
