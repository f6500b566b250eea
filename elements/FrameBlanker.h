// What a source hands on while its file gives no picture, after one that did: a black frame
// of the last picture's size every other pass, so that its preview and every preview behind
// it go blank instead of showing a picture the pipeline no longer has; the passes between let
// the connection back off. The frames it makes are marked blank. Owned by its source and
// used on the one thread (or under the lock) that makes the source's frames.
#pragma once

#include <boost/shared_ptr.hpp>
#include <opencv2/core.hpp>

#include "core/VideoFrame.h"

class FrameBlanker {
public:
    // A picture of this size was handed on.
    void Shown(const cv::Size& size);
    // The black frame for this pass, or an empty pointer: on every other pass, and while no
    // picture has been shown.
    boost::shared_ptr<VideoFrame> Next();

private:
    cv::Size shown_size_;           // of the last picture handed on
    bool blank_handed_on_ = false;  // by the pass before
};
