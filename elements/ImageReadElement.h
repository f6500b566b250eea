// "Image Read": reads one image file again for every frame, with the file's own
// channels and depth, on the thread of its output connection; decodes it again only when its
// bytes changed.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "core/PreviewControls.h"
#include "core/ThreadSafeVariable.h"
#include "core/VideoFrame.h"
#include "elements/FrameBlanker.h"
#include "elements/OncePerPath.h"
#include "elements/RemarkCount.h"
#include "engine/ElementBase.h"
#include "engine/Source.h"
#include "pictures/PictureDecoder.h"

class ControlAndStatus;

class ImageReadElement : public ElementBase, public Source<VideoFrame> {
public:
    explicit ImageReadElement(boost::shared_ptr<ControlAndStatus> context);

    // A frame with an empty image when the path is empty, the file unreadable, not a
    // picture, too large a picture, or not a regular file (a FIFO would hold the read for
    // ever); after a picture, every other such frame is a black one of its size instead. What
    // the decoder says of a damaged picture is one WARNING for the path, then one with the count
    // of the file's versions it was said of when that reaches 10, 100, 1000 and so on.
    PassableItem<VideoFrame> GetData() override;
    // Ends a decode under way at once; it logs nothing.
    void Stop() override;

private:
    cv::Mat ReadImage(const std::string& path);
    void LogRemarks(const std::string& path, const std::string& remarks);

    // connection thread only
    OncePerPath failures_;
    RemarkCount remarked_;
    FrameBlanker blanker_;
    PictureDecoder decoder_;
    ThreadSafeVariable<std::string> file_path_;
    PreviewControls preview_;
};
