/*
 * The hand-over of frames from the display element to its window. PushFrame, on the element
 * thread, records the frame size, rescales the frame to the display size through a rescaler that
 * keeps its buffers between frames, and queues the result in a one-slot queue. The window pops
 * that image and reads the aspect ratio. The window geometry is kept as Base64 text inside the
 * settings.
 */
#include "core/MainDisplayControls.h"

#include "core/OpenCvToQtConversions.h"

#include <algorithm>

MainDisplayControls::MainDisplayControls() : ControlBaseClass("MainDisplayControls")
{
    // Registers window_geometry_ under a setting name, so the Base64 text goes wherever this
    // object's settings go.
    settings.AddSetting("_windows_geometry", &window_geometry_, "");
}

MainDisplayControls::~MainDisplayControls() = default;

void MainDisplayControls::PushFrame(const cv::Mat& image)
{
    // These sizes are stored for GetAspectRatio, which the window reads from another thread.
    image_width_.Set(image.cols);
    image_height_.Set(image.rows);
    WarnIfNoRgbForm(image, "Main display", unshowable_types_);
    // Read straight from the frame, without a copy of it, into the format the window paints.
    rescaler_.SetHighQuality(true);
    rescaler_.SetSize(display_width_.Get(), display_height_.Get());
    rescaler_.Shrink(image);
    rescaler_.Rescale();
    // The queue holds one image, so a push waits until the window has taken the previous frame.
    image_queue_.Push(PassableItem<QImage>(rescaler_.GetImage()));
}

PassableItem<QImage> MainDisplayControls::PopImage()
{
    return image_queue_.Pop();
}

bool MainDisplayControls::HasImage()
{
    return image_queue_.Count() > 0;
}

double MainDisplayControls::GetAspectRatio()
{
    const int width = image_width_.Get();
    const int height = image_height_.Get();
    // Before any real size is set, the 640x480 defaults give 1.333; a 1920x1080 frame gives 1.777.
    if (width < 1 || height < 1) {
        return 1.0;
    }
    return static_cast<double>(width) / height;
}

void MainDisplayControls::SetDisplaySize(int width, int height)
{
    // A side of 0 would make every later frame fail to rescale.
    display_width_.Set(std::max(width, 1));
    display_height_.Set(std::max(height, 1));
}

void MainDisplayControls::SetWindowGeometry(const QByteArray& geometry)
{
    window_geometry_ = geometry.toBase64().toStdString();
}

QByteArray MainDisplayControls::GetWindowGeometry() const
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(window_geometry_), QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not valid Base64 decodes to an empty array instead of partial bytes.
    return decoded ? decoded.decoded : QByteArray();
}
