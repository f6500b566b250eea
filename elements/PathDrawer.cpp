/*
 * Process pairs each frame with one container from "Path In" and reads the settings once into
 * DrawOptions. It then hands every record to DrawRecord, which picks the record's colour and draws
 * each enabled shape onto the frame. The container is pushed on after drawing, or an empty one
 * when no container came.
 */
#include "elements/PathDrawer.h"

#include <cmath>

#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>
#include <opencv2/imgproc.hpp>

#include "core/ImageConversions.h"
#include "core/SettingRange.h"
#include "engine/MakeUnownedPtr.h"

namespace {

// Shared by the setting's registration and by the bound applied in ReadOptions, so both use the
// same limits.
const char kLineThicknessDescriptor[] = "min=1, max=30";

// cv::ellipse throws on a size that is not a finite positive number, as a fit
// of degenerate points can give; such a record gets no ellipse.
bool IsDrawableEllipse(const cv::RotatedRect& ellipse)
{
    return std::isfinite(ellipse.center.x) && std::isfinite(ellipse.center.y) &&
           std::isfinite(ellipse.size.width) && std::isfinite(ellipse.size.height) &&
           ellipse.size.width > 0 && ellipse.size.height > 0;
}

}  // namespace

PathDrawer::PathDrawer(boost::shared_ptr<ControlAndStatus> controls) : ElementFilter<VideoFrame>(controls)
{
    // The pad is a member of the element, so the pointer must not own it.
    AddInput(MakeUnownedPtr<Sink<PathContainer>>(&path_in_), "Path In");
    // Containers are taken only with frames.
    path_in_.FollowMainInput(static_cast<Sink<VideoFrame>&>(*this));
    AddOutput(MakeUnownedPtr<Source<PathContainer>>(&path_out_), "Path out");

    // The item order must match the cases in PickColour: 0 random, 1 selected, 2 the record's own.
    settings.AddSetting("_colour_type", &colour_type_, "items=[Random][Selected][Actual]");
    settings.AddSetting("_selected_colour", &selected_colour_, "");
    settings.AddSetting("_draw_bounding_box", &draw_bounding_box_, "");
    settings.AddSetting("_draw_ellipse", &draw_ellipse_, "");
    settings.AddSetting("_draw_rotated_rectangle", &draw_rotated_rectangle_, "");
    settings.AddSetting("_draw_path", &draw_path_, "");
    settings.AddSetting("_draw_lines", &draw_lines_, "");
    settings.AddSetting("_draw_panic_points", &draw_panic_points_, "");
    settings.AddSetting("_draw_convex_hull", &draw_convex_hull_, "");
    settings.AddSetting("_fill", &fill_, "");
    settings.AddSetting("_line_thickness", &line_thickness_, kLineThicknessDescriptor);
    settings.AddSetting("_clear_image", &clear_image_, "");
    settings.AddSetting("_cleared_colour", &cleared_colour_, "");
}

PathDrawer::~PathDrawer() = default;

PassableItem<VideoFrame> PathDrawer::Process(PassableItem<VideoFrame> item)
{
    // Nothing would ever take what arrives unconnected, so the feeding side must not block.
    path_in_.SetIgnore(!path_in_.IsConnected());
    // Invalid when unconnected, or when "Path In" lost its feed while the frame waited.
    PassableItem<PathContainer> paths =
        path_in_.IsConnected() ? path_in_.Take() : PassableItem<PathContainer>();
    if (!paths.IsValid()) {
        // The frame goes on untouched; "Path out" still gets one set per frame.
        path_out_.Push(PassableItem<PathContainer>(boost::make_shared<PathContainer>()));
        return item;
    }

    cv::Mat& image = item.data->image;
    // The colours are 8-bit levels.
    ToEightBit(image, image, ChannelsWanted::GreyOrColour);
    // Clearing happens after the conversion and before any record is drawn, so the output shows
    // only the drawn shapes on the cleared colour.
    if (clear_image_.Get())
        image.setTo(cleared_colour_.Get());

    const DrawOptions options = ReadOptions();
    for (PathRecord& record : paths.data->records) {
        // Lets the element's thread be interrupted between records, so a large container does not
        // hold up stopping.
        boost::this_thread::interruption_point();
        DrawRecord(image, record, options);
    }
    path_out_.Push(paths);
    return item;
}

PathDrawer::DrawOptions PathDrawer::ReadOptions() const
{
    DrawOptions options;
    options.colour_type = colour_type_.Get();
    options.selected_colour = selected_colour_.Get();
    options.bounding_box = draw_bounding_box_.Get();
    options.ellipse = draw_ellipse_.Get();
    options.rotated_rectangle = draw_rotated_rectangle_.Get();
    options.path = draw_path_.Get();
    options.lines = draw_lines_.Get();
    options.panic_points = draw_panic_points_.Get();
    options.convex_hull = draw_convex_hull_.Get();
    options.fill = fill_.Get();
    // Built once, on the first call, from the same descriptor the setting was registered with.
    static const SettingRange<int> line_thickness_range(kLineThicknessDescriptor);
    options.line_thickness = line_thickness_range.Hold(line_thickness_.Get());
    return options;
}

cv::Scalar PathDrawer::PickColour(const DrawOptions& options, const PathRecord& record)
{
    switch (options.colour_type) {
    case 0:
        return RandomColour();
    case 1:
        return options.selected_colour;
    case 2:
        return record.GetColour();
    // A colour type outside 0 to 2 draws in zero on every channel.
    default:
        return cv::Scalar(0, 0, 0, 0);
    }
}

void PathDrawer::DrawRecord(cv::Mat& image, PathRecord& record, const DrawOptions& options)
{
    // Records with no point or with one point draw nothing, not even a bounding box.
    if (record.points.size() < 2)
        return;
    const cv::Scalar colour = PickColour(options, record);
    // cv::FILLED only reaches the calls that take this value, the bounding box and the ellipse;
    // the other shapes get line_thickness even when fill is set.
    const int thickness = options.fill ? cv::FILLED : options.line_thickness;

    if (options.bounding_box)
        cv::rectangle(image, record.GetBoundingBox(), colour, thickness, cv::LINE_8);
    // The ellipse is asked for only with five points or more; a record with four gets every other
    // enabled shape but no ellipse.
    if (options.ellipse && record.points.size() >= 5) {
        const cv::RotatedRect ellipse = record.GetEllipse();
        if (IsDrawableEllipse(ellipse))
            cv::ellipse(image, ellipse, colour, thickness, cv::LINE_8);
    }
    if (options.rotated_rectangle)
        DrawRotatedRect(image, record.GetRotatedRect(), options.line_thickness, colour);
    if (options.lines)
        cv::polylines(image, record.points, false, colour, options.line_thickness, cv::LINE_8);
    if (options.path)
        record.DrawPath(image, colour, options.line_thickness);
    if (options.panic_points)
        record.DrawPanicPoints(image);
    if (options.convex_hull)
        record.DrawConvexHull(image, options.fill);
}
