// Keeps a preview asked for, as its widget does, and tells whether the last image it made
// is black all over.
#pragma once

#include <functional>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <QImage>

#include "core/PreviewControls.h"
#include "engine/ConnectionManager.h"
#include "engine/ElementBase.h"
#include "support/TestSupport.h"

class PreviewWatch {
public:
    explicit PreviewWatch(PreviewControls& preview) : preview_(preview) { preview_.RequestPreview(32); }

    bool ShowsBlack() { return Poll() && cv::countNonZero(black_) == 0; }
    bool ShowsAPicture() { return Poll() && cv::countNonZero(black_) > 0; }

private:
    bool Poll()
    {
        if (preview_.IsImageReady()) {
            const boost::shared_ptr<QImage> image = preview_.GetImage();
            preview_.RequestPreview(32);
            if (!image || image->isNull())
                return false;
            const QImage rgb = image->convertToFormat(QImage::Format_RGB888);
            black_ = cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.bits()),
                             static_cast<size_t>(rgb.bytesPerLine()))
                         .clone()
                         .reshape(1);
        }
        return !black_.empty();
    }

    PreviewControls& preview_;
    cv::Mat black_;  // the last image's bytes
};

// Runs the pipeline of a source and the filter behind it: both previews show a picture, and
// after switch_away both go black.
inline void ExpectBothPreviewsToGoBlack(ConnectionManager& manager, ElementBase& source, ElementBase& filter,
                                        const std::function<void()>& switch_away)
{
    PreviewWatch source_preview(
        *boost::any_cast<PreviewControls*>(source.settings.FindItem("_preview").value));
    PreviewWatch filter_preview(
        *boost::any_cast<PreviewControls*>(filter.settings.FindItem("_preview_controls").value));
    manager.StartAll();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return source_preview.ShowsAPicture() && filter_preview.ShowsAPicture(); }));
    switch_away();
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return source_preview.ShowsBlack() && filter_preview.ShowsBlack(); }));
    manager.StopAll();
}
