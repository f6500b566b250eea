// Numeric settings held to their descriptors where the elements use them: each element
// given values far outside its ranges must act as the nearest bound (quickly, and without
// overflow).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <opencv2/imgproc.hpp>

#include "core/ControlAndStatus.h"
#include "elements/BlurElement.h"
#include "elements/ContourDetectorElement.h"
#include "elements/DilationElement.h"
#include "elements/EdgeDetect.h"
#include "elements/ErosionElement.h"
#include "elements/InRangeThesholdElement.h"
#include "elements/ThresholdElement.h"
#include "support/FrameMaker.h"
#include "support/PadHarness.h"

namespace {

// Each limit is kept in the double fields of the case table and cast back to int. Every int value
// is exact in a double, so the cast returns the same limit unchanged.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

using MakeFilter =
    std::function<boost::shared_ptr<ElementFilter<VideoFrame>>(boost::shared_ptr<ControlAndStatus>)>;

// Wraps an element type's constructor as a MakeFilter, so the case table can hold elements of
// different types. Each call of the result builds a new element on the hub it is given.
template <typename E>
MakeFilter Maker()
{
    return [](boost::shared_ptr<ControlAndStatus> hub) { return boost::make_shared<E>(hub); };
}

// Writes straight into the setting's ThreadSafeVariable rather than through its text, so the
// hostile value reaches the element as given. T must be the exact stored type, or boost::any_cast
// throws; that is why each case carries is_double.
template <typename T>
void SetVariable(ElementBase& element, const std::string& name, T value)
{
    boost::any_cast<ThreadSafeVariable<T>*>(element.settings.FindItem(name).value)->Set(value);
}

// The fixed seed 7 makes every call give the same 160 by 120 colour image, so both elements of a
// case see identical pixels.
cv::Mat NoiseImage()
{
    cv::Mat image(120, 160, CV_8UC3);
    cv::RNG rng(7);
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(image, image, cv::Size(5, 5), 0);
    return image;
}

// Passes one frame through a new harness around the element and returns the image that comes out.
cv::Mat Processed(ElementFilter<VideoFrame>& element)
{
    testsupport::PadHarness<> pads(element);
    return pads.Pass(testsupport::MakeFrame(NoiseImage())).data->image;
}

TEST(ElementRangesTest, ElementsActOnHostileValuesAsOnTheNearestBound)
{
    // Both values are held as double so one table serves int and double settings. For example, a
    // Dilation "_size" of kIntMax must give the same image as a size of 11.
    const struct {
        const char* element;
        MakeFilter make;
        const char* setting;
        double hostile;
        double bound;
        bool is_double;
    } cases[] = {
        {"Dilation", Maker<DilationElement>(), "_size", kIntMax, 11, false},
        {"Dilation", Maker<DilationElement>(), "_size", kIntMin, 1, false},
        {"Erosion", Maker<ErosionElement>(), "_size", 1000, 11, false},
        {"Blur", Maker<BlurElement>(), "_height", kIntMax, 10, false},
        {"Blur", Maker<BlurElement>(), "_width", -7, 1, false},
        {"Threshold", Maker<ThresholdElement>(), "_threshold", 100000, 255, false},
        {"Threshold", Maker<ThresholdElement>(), "_max_value", kIntMin, 0, false},
        {"Canny", Maker<EdgeDetect>(), "_threshold_1", -1e300, 0, true},
        {"Canny", Maker<EdgeDetect>(), "_threshold_2", std::nan(""), 0, true},
        {"In Range Threshold", Maker<InRangeThesholdElement>(), "_channel_0_min", kIntMin, 0, false},
        {"In Range Threshold", Maker<InRangeThesholdElement>(), "_channel_1_max", kIntMax, 255, false},
        {"Contour Detector", Maker<ContourDetectorElement>(), "_contour_approximation_methods", kIntMax, 2,
         false},
        {"Contour Detector", Maker<ContourDetectorElement>(), "_retrieval_mode", kIntMin, 0, false},
    };
    auto hub = boost::make_shared<ControlAndStatus>();
    for (const auto& c : cases) {
        const std::string what = std::string(c.element) + " " + c.setting;
        auto at_bound = c.make(hub);
        // Two separate elements, so the bound and the hostile value never share one setting.
        auto hostile = c.make(hub);
        if (c.is_double) {
            SetVariable<double>(*at_bound, c.setting, c.bound);
            SetVariable<double>(*hostile, c.setting, c.hostile);
        } else {
            SetVariable<int>(*at_bound, c.setting, static_cast<int>(c.bound));
            SetVariable<int>(*hostile, c.setting, static_cast<int>(c.hostile));
        }
        // The bound's result is taken first, as the reference. A NORM_INF of 0 then requires every
        // pixel to match exactly, not just approximately.
        const cv::Mat expected = Processed(*at_bound);
        cv::Mat result;
        // The exception is caught here so a throwing case is reported with its element and setting
        // name.
        ASSERT_NO_THROW(result = Processed(*hostile)) << what;
        ASSERT_EQ(expected.size(), result.size()) << what;
        ASSERT_EQ(expected.type(), result.type()) << what;
        EXPECT_EQ(0.0, cv::norm(expected, result, cv::NORM_INF)) << what;
    }
}

}  // namespace
