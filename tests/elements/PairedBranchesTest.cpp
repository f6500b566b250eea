// Branches of a Tee that meet again in an element pairing two inputs, fed by a real "Image
// Read" whose picture cannot be used at first: one branch goes through an element that
// refuses those frames, the other straight to the pairing element. The refused frames
// must not stop the Tee, and choosing a good picture must make every branch show it,
// without a restart. Real connections through a real ConnectionManager.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "TeeBranch.h"
#include "elements/BlurElement.h"
#include "elements/ContourDetectorElement.h"
#include "elements/FrameSyncronizer.h"
#include "elements/ImageReadElement.h"
#include "elements/PathDrawer.h"
#include "elements/VideoInVideoElement.h"
#include "support/TestSupport.h"

namespace {

using teebranch::CountingBranch;
using teebranch::TeeBranch;

// Wires the pairing element behind "cloned output 0" (through the refusing element) and
// "cloned output 1", and returns the counters of the branches behind it.
using Wiring = std::function<std::vector<boost::shared_ptr<CountingBranch>>(TeeBranch&)>;

boost::shared_ptr<CountingBranch>
CountOutput(TeeBranch& pipeline, const boost::shared_ptr<ElementBase>& element, const std::string& output)
{
    auto counter = pipeline.Add<CountingBranch>(element->GetId() + " counter");
    pipeline.Connect(element, output, counter, "input");
    return counter;
}

// "cloned output 0" through a Blur (which refuses empty frames) to one input of the element,
// "cloned output 1" straight to the other.
void JoinBlurredAndPlain(TeeBranch& pipeline, const boost::shared_ptr<ElementBase>& element,
                         const std::string& blurred_input, const std::string& plain_input)
{
    auto blur = pipeline.Add<BlurElement>("Blur_0");
    pipeline.Connect(pipeline.tee, "cloned output 0", blur, "input");
    pipeline.Connect(blur, "output", element, blurred_input);
    pipeline.Connect(pipeline.tee, "cloned output 1", element, plain_input);
}

const struct {
    const char* name;
    Wiring wire;
} kPairings[] = {
    {"Path Drawer with the outlines of a Contour Detector",
     [](TeeBranch& pipeline) {
         auto contours = pipeline.Add<ContourDetectorElement>("Contour Detector_0");
         auto drawer = pipeline.Add<PathDrawer>("Path Drawer_0");
         pipeline.Connect(pipeline.tee, "cloned output 0", contours, "input");
         pipeline.Connect(contours, "Path Output", drawer, "Path In");
         pipeline.Connect(pipeline.tee, "cloned output 1", drawer, "input");
         return std::vector<boost::shared_ptr<CountingBranch>>{CountOutput(pipeline, drawer, "output"),
                                                               CountOutput(pipeline, contours, "output")};
     }},
    {"Video In Video with its second stream blurred",
     [](TeeBranch& pipeline) {
         auto overlay = pipeline.Add<VideoInVideoElement>("Video In Video_0");
         JoinBlurredAndPlain(pipeline, overlay, "second input", "input");
         return std::vector<boost::shared_ptr<CountingBranch>>{CountOutput(pipeline, overlay, "output")};
     }},
    {"Frame Syncronizer with input 0 blurred",
     [](TeeBranch& pipeline) {
         auto pairer = pipeline.Add<FrameSyncronizer>("Frame Syncronizer_0");
         JoinBlurredAndPlain(pipeline, pairer, "input 0", "input 1");
         return std::vector<boost::shared_ptr<CountingBranch>>{CountOutput(pipeline, pairer, "Output 0"),
                                                               CountOutput(pipeline, pairer, "Output 1")};
     }},
};

class PairedBranchesTest : public ::testing::Test {
protected:
    PairedBranchesTest()
    {
        cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(0, 0, 0));
        cv::rectangle(picture, cv::Rect(10, 10, 20, 20), cv::Scalar(255, 255, 255), cv::FILLED);
        cv::imwrite(good_picture, picture);
        std::ofstream(broken_picture) << "not a picture at all";
    }

    // From a first file (or none) that gives empty frames to the good picture.
    void ExpectEveryBranchShowsTheGoodPictureAfter(const std::string& first_file)
    {
        for (const auto& pairing : kPairings) {
            SCOPED_TRACE(pairing.name);
            TeeBranch pipeline;
            auto reader = pipeline.FeedTeeFrom<ImageReadElement>("Image Read_0", "Output 0");
            reader->settings.SetValue("_file_path", first_file, "");
            std::vector<boost::shared_ptr<CountingBranch>> counters = pairing.wire(pipeline);
            auto other = pipeline.Add<CountingBranch>("Other_0");
            pipeline.Connect(pipeline.tee, "cloned output 2", other, "input");
            counters.push_back(other);
            counters.push_back(pipeline.branch);

            pipeline.Manager().StartAll();
            EXPECT_TRUE(pipeline.BranchKeepsReceiving(4)) << "frames that cannot be used stopped the Tee";

            reader->settings.SetValue("_file_path", good_picture, "");
            for (const auto& counter : counters)
                EXPECT_TRUE(TeeBranch::KeepsReceiving(counter->pictures, 20)) << counter->GetId();
        }
    }

    testsupport::TempDir dir;
    const std::string good_picture = dir.File("good.png");
    const std::string broken_picture = dir.File("broken.png");
};

TEST_F(PairedBranchesTest, AnUndecodablePictureStopsNoBranchAndAGoodOneIsShownEverywhere)
{
    ExpectEveryBranchShowsTheGoodPictureAfter(broken_picture);
}

TEST_F(PairedBranchesTest, APipelineWiredBeforeItsFileIsChosenStartsWhenItIs)
{
    ExpectEveryBranchShowsTheGoodPictureAfter("");
}

}  // namespace
