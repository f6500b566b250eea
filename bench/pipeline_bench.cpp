// Measures what the data-flow engine costs and what it buys. Builds pipelines
// in code and prints one "name value" line per figure (goals in brackets):
//   hop_us_N        wall-clock microseconds per frame, in steady state, for a chain of
//                   a source, N pass-through filters and a sink (N + 1 connections, all
//                   running at once, so each connection handles one frame per period)
//   handoff_us      the same period for a bare two-thread one-slot hand-off
//                   (a mutex and two condition variables)
//   hop_ratio       hop_us_4 / handoff_us
//   hop_cpu_us      CPU time per connection per frame in a chain of 16 pass-through
//                   filters (17 connections), the measuring thread left out
//   handoff_cpu_us  CPU time per item of the bare two-thread hand-off, both threads
//   hop_cpu_ratio   hop_cpu_us / handoff_cpu_us [at most 1.5]
//   pipeline_fps    1920x1080 frames through four OpenCV filters of about equal cost
//   loop_fps        the same OpenCV calls on the same frames in one plain loop
//   pipeline_ratio  pipeline_fps / loop_fps, the median of five rounds run back to back
//   pipeline_vs_bound
//                   pipeline_fps times the slowest stage's mean own time over the same
//                   frames of the same round (1.0 is the physical best: the stages are not
//                   balanced, OpenCV spreads only the Gaussian blur over its threads), the
//                   median of the five rounds [at least 0.85]
//   threads_fps     the same four stages as four std::threads joined by one-slot
//                   hand-offs, written by hand
//   pipeline_vs_threads
//                   pipeline_fps / threads_fps, likewise [at least 0.95]
//   latency_p99_ms_vga
//                   99th percentile, in milliseconds, from a frame's making to its arrival
//                   at the sink, over 3,000 frames of 640x480 through four stages, fed by a
//                   source that blocks until its next 1/30 s tick
//   latency_ratio   latency_p99_ms_vga / the sum of the four stages' median own times
//                   [at most 1.5]; kept to compare with earlier runs: it also counts the
//                   frames' own spread of stage times (about 1.4 here with no hand-off at
//                   all), which latency_added_ratio leaves out
//   latency_added_ratio
//                   over the same frames, the 99th percentile of each frame's latency
//                   over the 99th percentile of that same frame's own time (its four stage
//                   times added up): what the hand-offs add [at most 1.5]
//   paused_cpu_pct  process CPU, in percent of one core, of a paused pipeline of four
//                   connections over two seconds
//   heap_growth_kb  heap bytes in use (mallinfo2, mapped blocks included) after 3,000
//                   frames through four stages that each make a new 640x480 image, against
//                   after a warm-up, both taken with no frame in flight [below 64]
//   element_overhead_pct
//                   the CPU time the element framework adds per 1920x1080 frame to the
//                   OpenCV work of "Blur", "Threshold" and "Canny" in a pipeline, one
//                   frame at a time, in percent of the same calls made directly
//   stop_ms_1000    the stop of a running chain of a source, 1,000 "Blur" on 160x120 frames
//                   and a sink, the median of three [below 100]
//   stop_growth     how that stop grows: in each of the three rounds, the stop of 1,000
//                   over ten times the stop of a chain of 100 right after it, the median of
//                   the rounds [at most 1.5 on an idle machine]
//   stopped_kb_per_connection
//                   resident memory (/proc/self/statm, freed heap given back first) that
//                   1,000 stopped connections keep, in KB per connection: taken with their
//                   elements made and before the connections are, and again once the
//                   1,000 connections of a chain of pass-through filters have each run a
//                   few passes and have all been stopped [below 64]
//   load_average_1min, idle_pct
//                   what the rest of the machine was doing: the 1-minute load average and the
//                   share of all cores idle over one second in which the bench sleeps, before
//                   the engine's figures; with "_after", the same after them
//   clear_ms_4000   "clear" of 4,000 "Blur" elements made by the command language [below 1000]
//   load_ms_4000    "load" of a saved file of those 4,000 elements [below 2000]
//   save_ms_4000    "save" of 4,000 "Blur" elements joined in one chain [below 100]
//   save_growth     how a save grows: the save of 16,000 such elements over four times the
//                   save of 4,000, the two alternated three times, the median of the three
//                   ratios [at most 1.5 on an idle machine]
//   load_ms_16000_without_ids
//                   "load" of a file of 16,000 "Blur" elements that give no id, so each
//                   is named by the id maker [below 2000]
//   load_ms_worst_within_caps
//                   the slowest "load", into an empty pipeline, among files each built at
//                   one of the store's bounds and within all of them: the element cap as a
//                   save writes it (a chain of 20,000 "Blur"), every tag with as many
//                   attributes as allowed, entries with as many children as allowed, as many
//                   tags as allowed, as many connections as the bytes hold, and settings
//                   whose text forms hold settings that do not exist, and 20,000 cameras;
//                   the log's lines are made but kept off standard output [below 3000]
//   refuse_ms_worst_beyond_caps
//                   the slowest refused "load" among files each just beyond one bound, the
//                   breach at the end of some 15 MB within the bounds, a tag of 200,000
//                   attributes, one of 160,000 in a file that declares UTF-7, and 20,000
//                   elements behind an internal subset of 2,000 attribute defaults
//                   [below 1000]
//   start_ms_churned
//                   "start" of a "Video Read" -> "Blur" pipeline whose two elements were
//                   connected and disconnected 1,000 times before, the median of five
//                   [below 100]
//   sequence_vs_in_process
//                   frames per second of "Video Read" on a numbered sequence of eight
//                   1920x1080 PNG pictures over a plain loop that reads and decodes the same
//                   files with cv::imdecode in this process, the median of three alternated
//                   rounds' own ratios [at least 0.9]
//   shot_crowded_ratio
//                   a numbered "Snap Shot" into a folder of 100,000 files over one into an
//                   empty folder, the median of each after the first [at most 2]
//   preview_throughput_ratio_4k
//                   frames per second of a 3840x2160 source -> "Blur" pipeline with the
//                   previews of both elements requested at the default preview rate, as
//                   their widgets ask, over the same pipeline without previews; the median
//                   of the rounds' own ratios [at least 0.9]. The source is "Video Read" on
//                   a numbered sequence of two 4K BMP pictures, which decodes a new frame
//                   each time as a video does (the bench writes no H.264; "Image Read"
//                   decodes an unchanged file only once)
//   budget_<file>_start_ms, budget_<file>_stop_ms, budget_<file>_peak_mb
//                   for each file below, "start" and "stop" of an "Image Read" -> "Blur"
//                   pipeline (or "Video Read" -> "Blur") whose reader was given the file,
//                   with 1.5 s of running in between; and the peak resident memory of the
//                   process that does only that, in MB, with the largest peak of any process
//                   below it (its decoding processes: looked at every few ms, and as waited
//                   for) added [below 100, 100 and 200: a picture beyond the budget is refused
//                   before it is decoded]. Measured first, each in a child process of its own.
//                   The files' pixels are all there (zeros, deflated), so a reader that
//                   decodes one holds them all:
//                     video_read, image_read    a PNG of some 280 KB of 17000 x 17000 grey
//                                               pixels, to "Video Read" (named as a picture
//                                               of a sequence) and to "Image Read"
//                     jpeg_fill       a JPEG of 20000 x 20000 with 0xFF fill bytes before its
//                                     frame header
//                     tiff_twice      a grey TIFF that names its width and length twice,
//                                     20000 x 20000 first (which libtiff takes), 1 x 1 after
//                     tiff_tile       a 1 x 1 RGB TIFF in one tile of 16384 x 16384
//                     netpbm_comment  a 20000 x 20000 bitmap (50 MB) behind a comment that
//                                     ends in a carriage return, a 1 x 1 size after its line
//                     png_rgba16      a 16384 x 16384 16-bit RGBA PNG of some 2 MB: within
//                                     the pixel limit, 2 GiB as held
//                     tiff_float_rgb  a 16384 x 16384 float RGB TIFF of some KB (deflated
//                                     strips that are all one strip), 3 GiB as held
//                     video_read_png16
//                                     a lone 16000 x 16000 16-bit grey PNG (no sequence
//                                     number in its name) to "Video Read"
//                     largest_<format>
//                                     a file that declares the largest size its format holds
//                                     (2^31 - 1 for text and signed or 31-bit fields,
//                                     2^32 - 1 for unsigned ones, 65535 for JPEG, 2^24 for a
//                                     WebP canvas, 2^32 for an OpenEXR window over every
//                                     int), for png, jpeg, bmp, pbm, pgm, ppm, pam, pfm,
//                                     tiff, webp, sun_raster, hdr, jp2, j2k (a bare JPEG
//                                     2000 codestream) and exr
//   budget_<file>_above_rest_mb
//                   for each file below, the same three figures and the peak less the
//                   process's resident memory with the pipeline made, before its start: what
//                   reading the file takes [start and stop below 1000, above rest below
//                   1100]. The files are made in /dev/shm, most of them as holes:
//                     j2k_code_blocks, j2k_code_blocks_9400
//                                     a 102-byte JPEG 2000 codestream of 8192 x 8192 (and
//                                     9400 x 9400) in 4 x 4 code-blocks
//                     j2k_layers      a 1 KB codestream of 3072 x 3072 in 4 x 4 code-blocks and
//                                     1,000 quality layers, each packet's header walking every
//                                     code-block (about a minute to decode in process)
//                     exr_own_lengths, video_read_exr_own_lengths
//                                     a 64-byte OpenEXR whose int attribute declares 0 bytes
//                                     and is read as its own 4, after which the library reads
//                                     a text of 2 GiB; to "Image Read" and to "Video Read"
//                     png_tail        a 16 x 16 PNG with 700 MiB after its end
//                     bmp_whole       an uncompressed 11000 x 11000 24-bit BMP
//                     file_1gib       a 16 x 16 PNG with zeros after it to 1 GiB
//                     file_growing    the same from 512 MiB, grown by 4 MiB every few ms while
//                                     read, up to 2 GiB
//                     video_read_sgi  a lone 385 KB run-length coded SGI picture of 16000 x
//                                     16000 to "Video Read"
//                     jpeg_scans      a 1.4 MB progressive grey JPEG of 16000 x 16000 in 2,000
//                                     scans: the DC one, then the AC coefficients one by one
//                                     from bit 13 down to 0, over and over (minutes to decode
//                                     in process)
// The process keeps frame buffers in the heap and OpenCV's threading as the application
// has them (KeepFrameBuffersInHeap); only element_overhead_pct runs OpenCV on one thread.
// --quick runs fewer frames (about six minutes, where a stop ends a decode at once); the
// figures are the same.
// --store prints the pipeline store's figures (clear_ms_4000 to refuse_ms_worst_beyond_caps)
// alone, --previews preview_throughput_ratio_4k alone, --stopped stopped_kb_per_connection
// alone, --engine the engine's figures (from load_average_1min to stopped_kb_per_connection)
// alone, --budget the budget_ figures alone.

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/optional.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "BudgetFiles.h"
#include "control/LoaderSaver.h"
#include "control/PipelineFiles.h"
#include "control/PowerCommanderTop.h"
#include "core/ControlAndStatus.h"
#include "core/FILELog.h"
#include "core/FrameHeap.h"
#include "core/FrameRateSettings.h"
#include "core/Output2FILE.h"
#include "core/PreviewControls.h"
#include "core/PreviewSettings.h"
#include "core/VideoFrame.h"
#include "elements/BlurElement.h"
#include "elements/EdgeDetect.h"
#include "elements/ImageReadElement.h"
#include "elements/SnapShotElement.h"
#include "elements/VideoReaderElement.h"
#include "elements/ThresholdElement.h"
#include "engine/ConnectionManager.h"
#include "engine/ElementFilter.h"
#include "engine/ElementInput.h"
#include "engine/ElementOutput.h"

namespace {

using Clock = std::chrono::steady_clock;
using Item = PassableItem<VideoFrame>;
using CvOperation = std::function<void(const cv::Mat&, cv::Mat&)>;

double SecondsSince(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

double ClockSeconds(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// The CPU of every thread but the calling one, which only waits and measures.
double OtherThreadsCpuSeconds()
{
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const std::size_t index =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<cv::Mat> MakeImages(int count, int width, int height)
{
    cv::RNG rng(12345);
    std::vector<cv::Mat> images;
    for (int i = 0; i < count; ++i) {
        cv::Mat image(height, width, CV_8UC3);
        rng.fill(image, cv::RNG::UNIFORM, 0, 256);
        images.push_back(image);
    }
    return images;
}

std::vector<Item> MakeItems(const std::vector<cv::Mat>& images)
{
    std::vector<Item> items;
    for (const cv::Mat& image : images) {
        auto frame = boost::make_shared<VideoFrame>();
        frame->image = image;
        items.emplace_back(frame);
    }
    return items;
}

// Hands out items made in advance, round robin; for filters that change nothing.
class RingSource : public ElementOutput<VideoFrame> {
public:
    RingSource(boost::shared_ptr<ControlAndStatus> hub, std::vector<Item> ring)
        : ElementOutput<VideoFrame>(hub), ring_(std::move(ring))
    {
    }
    Item MakeData() override { return ring_[next_++ % ring_.size()]; }

private:
    std::vector<Item> ring_;
    std::size_t next_ = 0;  // connection thread only
};

// A new frame per item that shares an image made in advance, so filters that
// replace the image leave the ring as it was; or, for filters that work in place,
// that holds a copy of it.
class ImageRingSource : public ElementOutput<VideoFrame> {
public:
    ImageRingSource(boost::shared_ptr<ControlAndStatus> hub, std::vector<cv::Mat> ring, bool copy = false)
        : ElementOutput<VideoFrame>(hub), ring_(std::move(ring)), copy_(copy)
    {
    }
    Item MakeData() override
    {
        auto frame = boost::make_shared<VideoFrame>();
        const cv::Mat& image = ring_[next_++ % ring_.size()];
        frame->image = copy_ ? image.clone() : image;
        return Item(frame);
    }

private:
    std::vector<cv::Mat> ring_;
    bool copy_;
    std::size_t next_ = 0;  // connection thread only
};

class PassThroughFilter : public ElementFilter<VideoFrame> {
public:
    using ElementFilter<VideoFrame>::ElementFilter;
    Item Process(Item item) override { return item; }
};

class OpenCvFilter : public ElementFilter<VideoFrame> {
public:
    OpenCvFilter(boost::shared_ptr<ControlAndStatus> hub, CvOperation operation)
        : ElementFilter<VideoFrame>(hub), operation_(std::move(operation))
    {
    }
    Item Process(Item item) override
    {
        cv::Mat result;
        operation_(item.data->image, result);
        item.data->image = result;
        return item;
    }

private:
    CvOperation operation_;
};

// Counts what arrives. A waiter sleeps until the count it waits for and is woken only
// then: waking to look every so often took a tenth of a core from the pipeline measured.
class CountingSink : public ElementInput<VideoFrame> {
public:
    using ElementInput<VideoFrame>::ElementInput;
    void ConsumeData(Item) override
    {
        if (count_.fetch_add(1) + 1 < wanted_.load())
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        arrived_.notify_all();
    }
    long long Count() const { return count_.load(); }
    void WaitForCount(long long count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_.store(count);
        arrived_.wait(lock, [&] { return count_.load() >= count; });
        wanted_.store(kNobodyWaits);
    }

private:
    static constexpr long long kNobodyWaits = std::numeric_limits<long long>::max();
    std::atomic<long long> count_{0};
    std::atomic<long long> wanted_{kNobodyWaits};  // the count a waiter waits for
    std::mutex mutex_;                             // orders a wake-up after the waiter's look
    std::condition_variable arrived_;
};

// A source, filters and a sink joined in a line by one connection manager and started.
class Line {
public:
    Line(boost::shared_ptr<ControlAndStatus> hub, boost::shared_ptr<ElementBase> source,
         std::vector<boost::shared_ptr<ElementBase>> filters, boost::shared_ptr<ElementBase> sink)
        : manager_(hub)
    {
        elements_.push_back(source);
        elements_.insert(elements_.end(), filters.begin(), filters.end());
        elements_.push_back(sink);
        for (std::size_t i = 0; i < elements_.size(); ++i)
            elements_[i]->SetId("element_" + std::to_string(i));
        for (std::size_t i = 0; i + 1 < elements_.size(); ++i)
            manager_.Connect(elements_[i]->GetOutputs().at(0), elements_[i + 1]->GetInputs().at(0), nullptr,
                             elements_[i], elements_[i + 1]);
        manager_.StartAll();
    }
    ConnectionManager& Manager() { return manager_; }

private:
    std::vector<boost::shared_ptr<ElementBase>> elements_;
    ConnectionManager manager_;  // last: its connections go before the elements
};

// A line that ends in a counting sink.
class Chain {
public:
    Chain(boost::shared_ptr<ControlAndStatus> hub, boost::shared_ptr<ElementBase> source,
          std::vector<boost::shared_ptr<ElementBase>> filters)
        : sink_(boost::make_shared<CountingSink>(hub)), line_(hub, source, filters, sink_)
    {
    }

    long long Count() const { return sink_->Count(); }
    void WaitForCount(long long count) const { sink_->WaitForCount(count); }
    ConnectionManager& Manager() { return line_.Manager(); }

    // The frames that reached the sink after a warm-up: from the first-th on, count of
    // them in the seconds.
    struct Window {
        long long first = 0;
        long long count = 0;
        double seconds = 0.0;
    };
    Window Measure(long long warm_up, long long frames)
    {
        WaitForCount(warm_up);
        Window window;
        window.first = Count();
        const Clock::time_point begin = Clock::now();
        WaitForCount(window.first + frames);
        window.seconds = SecondsSince(begin);
        window.count = Count() - window.first;
        return window;
    }
    // Steady-state seconds per frame at the sink over the given number of frames.
    double SecondsPerFrame(long long warm_up, long long frames)
    {
        const Window window = Measure(warm_up, frames);
        return window.seconds / static_cast<double>(window.count);
    }

private:
    boost::shared_ptr<CountingSink> sink_;
    Line line_;  // last: its connections go before the sink
};

// The bare hand-off a connection cannot avoid: one slot, a mutex, two conditions.
class OneSlot {
public:
    void Push(Item item)
    {
        boost::unique_lock<boost::mutex> lock(mutex_);
        while (slot_)
            not_full_.wait(lock);
        slot_ = std::move(item);
        not_empty_.notify_one();
    }
    Item Pop()
    {
        boost::unique_lock<boost::mutex> lock(mutex_);
        while (!slot_)
            not_empty_.wait(lock);
        Item item = std::move(*slot_);
        slot_.reset();
        not_full_.notify_one();
        return item;
    }

private:
    boost::mutex mutex_;  // guards slot_
    boost::condition_variable not_full_;
    boost::condition_variable not_empty_;
    boost::optional<Item> slot_;
};

struct Handoff {
    double seconds = 0.0;      // wall time per item
    double cpu_seconds = 0.0;  // CPU of both threads per item
};

Handoff MeasureHandoff(const std::vector<Item>& ring, long long frames)
{
    OneSlot slot;
    const double cpu_before = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    boost::thread producer([&] {
        for (long long i = 0; i < frames; ++i)
            slot.Push(ring[i % ring.size()]);
    });
    const Clock::time_point begin = Clock::now();
    for (long long i = 0; i < frames; ++i)
        slot.Pop();
    const double seconds = SecondsSince(begin);
    producer.join();
    const double cpu = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_before;
    return Handoff{seconds / static_cast<double>(frames), cpu / static_cast<double>(frames)};
}

std::vector<boost::shared_ptr<ElementBase>> PassThroughFilters(const boost::shared_ptr<ControlAndStatus>& hub,
                                                               int count)
{
    std::vector<boost::shared_ptr<ElementBase>> filters;
    for (int i = 0; i < count; ++i)
        filters.push_back(boost::make_shared<PassThroughFilter>(hub));
    return filters;
}

// Four stages of about equal cost on a 1920x1080 colour frame.
std::vector<CvOperation> BalancedOperations()
{
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9));
    return {
        [](const cv::Mat& in, cv::Mat& out) { cv::GaussianBlur(in, out, cv::Size(9, 9), 0); },
        [disc](const cv::Mat& in, cv::Mat& out) { cv::dilate(in, out, disc); },
        [disc](const cv::Mat& in, cv::Mat& out) { cv::erode(in, out, disc); },
        [](const cv::Mat& in, cv::Mat& out) {
            cv::Mat smooth;
            cv::blur(in, smooth, cv::Size(7, 7));
            cv::threshold(smooth, out, 128, 255, cv::THRESH_BINARY);
        },
    };
}

// Times noted on a connection thread, read on the measuring one.
class SecondsLog {
public:
    void Add(double seconds)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        values_.push_back(seconds);
    }
    std::vector<double> Values() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return values_;
    }

private:
    mutable std::mutex mutex_;  // guards values_
    std::vector<double> values_;
};

// An OpenCV stage that notes how long each of its calls took.
class TimedFilter : public OpenCvFilter {
public:
    using OpenCvFilter::OpenCvFilter;
    Item Process(Item item) override
    {
        const Clock::time_point begin = Clock::now();
        Item result = OpenCvFilter::Process(item);
        seconds_.Add(SecondsSince(begin));
        return result;
    }
    std::vector<double> Seconds() const { return seconds_.Values(); }

private:
    SecondsLog seconds_;
};

// The four stages, each noting its own times, in the order of the pipeline.
std::vector<boost::shared_ptr<TimedFilter>> TimedStages(const boost::shared_ptr<ControlAndStatus>& hub)
{
    std::vector<boost::shared_ptr<TimedFilter>> stages;
    for (const CvOperation& operation : BalancedOperations())
        stages.push_back(boost::make_shared<TimedFilter>(hub, operation));
    return stages;
}

std::vector<boost::shared_ptr<ElementBase>>
AsElements(const std::vector<boost::shared_ptr<TimedFilter>>& stages)
{
    return std::vector<boost::shared_ptr<ElementBase>>(stages.begin(), stages.end());
}

double Mean(const std::vector<double>& values, std::size_t first, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i)
        sum += values.at(i);
    return sum / static_cast<double>(count);
}

struct PipelineRound {
    double fps = 0.0;
    // The slowest stage's mean own time over the very frames the rate was taken on: no
    // pipeline of these stages can deliver more than one frame per that time.
    double slowest_stage_seconds = 0.0;
};

PipelineRound MeasurePipeline(const boost::shared_ptr<ControlAndStatus>& hub,
                              const std::vector<cv::Mat>& images, long long frames)
{
    const std::vector<boost::shared_ptr<TimedFilter>> stages = TimedStages(hub);
    Chain chain(hub, boost::make_shared<ImageRingSource>(hub, images), AsElements(stages));
    const Chain::Window window = chain.Measure(8, frames);
    PipelineRound round;
    round.fps = static_cast<double>(window.count) / window.seconds;
    // A chain keeps the order, so each stage's n-th time is the n-th frame's.
    for (const boost::shared_ptr<TimedFilter>& stage : stages)
        round.slowest_stage_seconds =
            std::max(round.slowest_stage_seconds, Mean(stage->Seconds(), window.first, window.count));
    return round;
}

double LoopFps(const std::vector<cv::Mat>& images, long long frames)
{
    const std::vector<CvOperation> operations = BalancedOperations();
    const Clock::time_point begin = Clock::now();
    for (long long i = 0; i < frames; ++i) {
        cv::Mat image = images[i % images.size()];
        for (const CvOperation& operation : operations) {
            cv::Mat result;
            operation(image, result);
            image = result;
        }
    }
    return static_cast<double>(frames) / SecondsSince(begin);
}

double PausedCpuPercent(const boost::shared_ptr<ControlAndStatus>& hub, const std::vector<Item>& ring)
{
    Chain chain(hub, boost::make_shared<RingSource>(hub, ring), PassThroughFilters(hub, 3));
    chain.WaitForCount(100);
    chain.Manager().SetPaused(true);
    // Let the threads finish the passes in progress and settle at their gates.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpu_before = ProcessCpuSeconds();
    const Clock::time_point begin = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return 100.0 * (ProcessCpuSeconds() - cpu_before) / SecondsSince(begin);
}

constexpr int kLongChainFilters = 16;

// hop_cpu_us: the CPU of every connection thread over the frames, per frame and connection.
double HopCpuMicroseconds(const boost::shared_ptr<ControlAndStatus>& hub, const std::vector<Item>& ring,
                          long long frames)
{
    Chain chain(hub, boost::make_shared<RingSource>(hub, ring), PassThroughFilters(hub, kLongChainFilters));
    chain.WaitForCount(500);
    const long long first = chain.Count();
    const double cpu_before = OtherThreadsCpuSeconds();
    chain.WaitForCount(first + frames);
    const double cpu = OtherThreadsCpuSeconds() - cpu_before;
    const double hops = static_cast<double>(chain.Count() - first) * (kLongChainFilters + 1);
    return cpu / hops * 1e6;
}

// pipeline_vs_threads' other side: the four stages as four plain threads, each handing
// its frame to the next through one slot, the first making a frame per item as the
// pipeline's source does. Frames per second between the 8th and the last arrival.
double ThreadsFps(const std::vector<cv::Mat>& images, long long frames)
{
    const std::vector<CvOperation> operations = BalancedOperations();
    const long long warm_up = 8;
    const long long total = warm_up + frames;
    std::vector<std::unique_ptr<OneSlot>> hand_offs;
    for (std::size_t i = 0; i + 1 < operations.size(); ++i)
        hand_offs.push_back(std::make_unique<OneSlot>());
    auto run_stage = [&](const Item& item, std::size_t stage) {
        cv::Mat result;
        operations[stage](item.data->image, result);
        item.data->image = result;
    };
    Clock::time_point begin;
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (long long i = 0; i < total; ++i) {
            auto frame = boost::make_shared<VideoFrame>();
            frame->image = images[i % images.size()];
            Item item(frame);
            run_stage(item, 0);
            hand_offs[0]->Push(item);
        }
    });
    for (std::size_t stage = 1; stage < operations.size(); ++stage) {
        threads.emplace_back([&, stage] {
            const bool last = stage + 1 == operations.size();
            for (long long i = 0; i < total; ++i) {
                Item item = hand_offs[stage - 1]->Pop();
                run_stage(item, stage);
                if (!last)
                    hand_offs[stage]->Push(item);
                else if (i + 1 == warm_up)
                    begin = Clock::now();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return static_cast<double>(frames) / SecondsSince(begin);
}

// A frame per 1/30 s tick, stamped with the time it was made.
class TickSource : public ElementOutput<VideoFrame> {
public:
    TickSource(boost::shared_ptr<ControlAndStatus> hub, std::vector<cv::Mat> ring)
        : ElementOutput<VideoFrame>(hub), ring_(std::move(ring)), next_tick_(Clock::now())
    {
    }
    Item MakeData() override
    {
        next_tick_ += std::chrono::microseconds(1000000 / 30);
        boost::this_thread::sleep_until(boost::chrono::steady_clock::time_point(boost::chrono::nanoseconds(
            std::chrono::duration_cast<std::chrono::nanoseconds>(next_tick_.time_since_epoch()).count())));
        auto frame = boost::make_shared<VideoFrame>();
        frame->image = ring_[next_++ % ring_.size()];
        frame->time = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        return Item(frame);
    }

private:
    std::vector<cv::Mat> ring_;
    std::size_t next_ = 0;         // connection thread only
    Clock::time_point next_tick_;  // connection thread only
};

class LatencySink : public ElementInput<VideoFrame> {
public:
    using ElementInput<VideoFrame>::ElementInput;
    void ConsumeData(Item item) override
    {
        const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        latencies_.Add(now - item.data->time);
    }
    std::vector<double> Latencies() const { return latencies_.Values(); }

private:
    SecondsLog latencies_;
};

struct Latency {
    double p99_seconds = 0.0;
    double stage_seconds = 0.0;  // the sum of the stages' median own times
    // The p99 of the frames' latencies over the p99 of the same frames' own times (the sum
    // of their four stage times): what the hand-offs add, whatever the stages cost.
    double added_ratio = 0.0;
};

Latency MeasureLatency(const boost::shared_ptr<ControlAndStatus>& hub, const std::vector<cv::Mat>& images,
                       long long frames)
{
    const std::vector<boost::shared_ptr<TimedFilter>> stages = TimedStages(hub);
    auto sink = boost::make_shared<LatencySink>(hub);
    const std::size_t warm_up = 10;
    {
        Line line(hub, boost::make_shared<TickSource>(hub, images), AsElements(stages), sink);
        while (sink->Latencies().size() < warm_up + frames)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        line.Manager().StopAll();
    }
    std::vector<double> latencies = sink->Latencies();
    latencies.erase(latencies.begin(), latencies.begin() + warm_up);
    // A chain keeps the order, so each stage's n-th time is the n-th frame's.
    std::vector<double> own(latencies.size(), 0.0);
    Latency latency;
    for (const boost::shared_ptr<TimedFilter>& stage : stages) {
        const std::vector<double> seconds = stage->Seconds();
        latency.stage_seconds += Median(seconds);
        for (std::size_t i = 0; i < own.size(); ++i)
            own[i] += seconds.at(warm_up + i);
    }
    latency.p99_seconds = Percentile(latencies, 0.99);
    latency.added_ratio = latency.p99_seconds / Percentile(own, 0.99);
    return latency;
}

// Hands out exactly as many frames as it is allowed, so the pipeline can be emptied.
class GatedSource : public ElementOutput<VideoFrame> {
public:
    GatedSource(boost::shared_ptr<ControlAndStatus> hub, std::vector<cv::Mat> ring)
        : ElementOutput<VideoFrame>(hub), ring_(std::move(ring))
    {
    }
    void Allow(long long frames)
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        allowed_ += frames;
        changed_.notify_all();
    }
    // The wait is an interruption point, so a stop ends it.
    Item MakeData() override
    {
        {
            boost::unique_lock<boost::mutex> lock(mutex_);
            while (allowed_ == 0)
                changed_.wait(lock);
            --allowed_;
        }
        auto frame = boost::make_shared<VideoFrame>();
        frame->image = ring_[next_++ % ring_.size()];
        return Item(frame);
    }

private:
    std::vector<cv::Mat> ring_;
    std::size_t next_ = 0;  // connection thread only
    boost::mutex mutex_;    // guards allowed_
    boost::condition_variable changed_;
    long long allowed_ = 0;
};

double HeapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

// heap_growth_kb: in use after the frames against after the warm-up, each taken once
// every allowed frame has reached the sink and its threads have gone back to waiting.
double HeapGrowthKb(const boost::shared_ptr<ControlAndStatus>& hub, const std::vector<cv::Mat>& images,
                    long long frames)
{
    std::vector<boost::shared_ptr<ElementBase>> filters;
    for (const CvOperation& operation : BalancedOperations())
        filters.push_back(boost::make_shared<OpenCvFilter>(hub, operation));
    auto source = boost::make_shared<GatedSource>(hub, images);
    Chain chain(hub, source, filters);
    auto in_use_after = [&](long long count) {
        source->Allow(count - chain.Count());
        chain.WaitForCount(count);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return HeapInUseBytes();
    };
    const long long warm_up = 300;
    const double after_warm_up = in_use_after(warm_up);
    const double after_frames = in_use_after(warm_up + frames);
    return (after_frames - after_warm_up) / 1024.0;
}

// A pipeline store in a home folder of its own, removed with it.
class StoreRig {
public:
    StoreRig()
    {
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        home_ = mkdtemp(pattern);
        const char* old_home = std::getenv("HOME");
        old_home_ = old_home ? old_home : "";
        setenv("HOME", home_.c_str(), 1);
        hub_ = boost::make_shared<ControlAndStatus>();
        commander_ = boost::make_shared<PowerCommanderTop>(hub_);
        hub_->SetCommander(commander_);
        store_ = std::make_unique<LoaderSaver>(nullptr, hub_);
    }
    ~StoreRig()
    {
        store_.reset();
        commander_->Clear();
        setenv("HOME", old_home_.c_str(), 1);
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }
    // The reply, or the run stops: a figure of a failed command means nothing.
    void Command(const std::string& line) { Expect(line, false); }
    // Likewise for a command that must fail.
    void Refused(const std::string& line) { Expect(line, true); }
    std::size_t ElementCount() const { return commander_->GetElementIds().size(); }
    // Puts a pipeline file of that name in the per-user folder.
    void WriteFile(const std::string& name, const std::string& content) const
    {
        const std::string folder = ControlAndStatus::GetSettingsDirectory();
        std::filesystem::create_directories(folder);
        std::ofstream(folder + name + ".xml", std::ios::binary | std::ios::trunc) << content;
    }

private:
    void Expect(const std::string& line, bool failure)
    {
        if ((commander_->ParseCommand(line) == "Error, command failed") != failure) {
            std::fprintf(stderr, "\"%s\" %s\n", line.c_str(), failure ? "did not fail" : "failed");
            std::exit(1);
        }
    }

    std::string home_;
    std::string old_home_;
    boost::shared_ptr<ControlAndStatus> hub_;
    boost::shared_ptr<PowerCommanderTop> commander_;
    std::unique_ptr<LoaderSaver> store_;
};

double MillisecondsOf(const std::function<void()>& work)
{
    const Clock::time_point begin = Clock::now();
    work();
    return SecondsSince(begin) * 1e3;
}

// stop_ms_1000: the stop of a chain of that many "Blur" once frames reach its end, so that
// every connection is working or waiting on its neighbour.
double StopMilliseconds(const boost::shared_ptr<ControlAndStatus>& hub, const std::vector<cv::Mat>& images,
                        int blurs)
{
    std::vector<boost::shared_ptr<ElementBase>> filters;
    for (int i = 0; i < blurs; ++i)
        filters.push_back(boost::make_shared<BlurElement>(hub));
    Chain chain(hub, boost::make_shared<ImageRingSource>(hub, images, true), filters);
    chain.WaitForCount(20);
    return MillisecondsOf([&] { chain.Manager().StopAll(); });
}

double ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0.0;
    double resident = 0.0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// stopped_kb_per_connection: the elements are made first, so that only what the connections
// themselves keep is counted; heap freed earlier is given back first, or the connections
// would take it unseen.
double StoppedKbPerConnection(const boost::shared_ptr<ControlAndStatus>& hub, const std::vector<Item>& ring,
                              int connections)
{
    auto source = boost::make_shared<RingSource>(hub, ring);
    auto sink = boost::make_shared<CountingSink>(hub);
    const std::vector<boost::shared_ptr<ElementBase>> filters = PassThroughFilters(hub, connections - 1);
    malloc_trim(0);
    const double before = ResidentKb();
    Line line(hub, source, filters, sink);
    sink->WaitForCount(5);
    line.Manager().StopAll();
    return (ResidentKb() - before) / connections;
}

// Stops the run when the pipeline does not hold the elements a figure was taken for.
void RequireElements(const StoreRig& rig, std::size_t elements)
{
    if (rig.ElementCount() != elements) {
        std::fprintf(stderr, "the pipeline has %zu elements, not %zu\n", rig.ElementCount(), elements);
        std::exit(1);
    }
}

struct StoreTimes {
    double clear_ms = 0.0;
    double load_ms = 0.0;
};

StoreTimes MeasureStore(std::size_t elements)
{
    StoreRig rig;
    // Ids given, so making them is no part of what is measured.
    for (std::size_t i = 0; i < elements; ++i)
        rig.Command("make Blur b" + std::to_string(i));
    rig.Command("save bench_store");
    StoreTimes times;
    times.clear_ms = MillisecondsOf([&] { rig.Command("clear"); });
    times.load_ms = MillisecondsOf([&] { rig.Command("load bench_store"); });
    RequireElements(rig, elements);
    return times;
}

// A chain of that many "Blur" made by the command language, for "save" to write.
std::unique_ptr<StoreRig> BlurChain(std::size_t elements)
{
    auto rig = std::make_unique<StoreRig>();
    for (std::size_t i = 0; i < elements; ++i) {
        rig->Command("make Blur b" + std::to_string(i));
        if (i > 0)
            rig->Command("connect b" + std::to_string(i - 1) + " b" + std::to_string(i));
    }
    RequireElements(*rig, elements);
    return rig;
}

double SaveOnceMilliseconds(StoreRig& rig)
{
    return MillisecondsOf([&] { rig.Command("save bench_save"); });
}

double SaveMilliseconds(std::size_t elements)
{
    return SaveOnceMilliseconds(*BlurChain(elements));
}

// save_growth: the saves of both chains alternated, so that a change in the machine's load
// touches both alike; the median of the rounds' own ratios.
double SaveGrowth()
{
    const std::unique_ptr<StoreRig> small = BlurChain(4000);
    const std::unique_ptr<StoreRig> large = BlurChain(16000);
    std::vector<double> ratios;
    for (int round = 0; round < 3; ++round) {
        const double small_ms = SaveOnceMilliseconds(*small);
        ratios.push_back(SaveOnceMilliseconds(*large) / (4.0 * small_ms));
    }
    return Median(ratios);
}

double LoadWithoutIdsMilliseconds(std::size_t elements)
{
    StoreRig rig;
    std::string content = "<!DOCTYPE XML>\n<top>\n";
    for (std::size_t i = 0; i < elements; ++i)
        content += "  <Element type=\"Blur\"/>\n";
    rig.WriteFile("bench_no_ids", content + "</top>\n");
    // The settings pass looks each element up by the file's id, which these lack; its
    // lines would land on standard output among the figures.
    Output2FILE::Stream().setstate(std::ios::failbit);
    const double milliseconds = MillisecondsOf([&] { rig.Command("load bench_no_ids"); });
    Output2FILE::Stream().clear();
    RequireElements(rig, elements);
    return milliseconds;
}

// ---- Files at the store's bounds ----

// Keeps the log's lines off standard output while a load runs: they still cost what they
// cost in the application, but do not land among the figures.
class QuietStandardOutput {
public:
    QuietStandardOutput() : kept_(std::cout.rdbuf(&discard_)) {}
    ~QuietStandardOutput() { std::cout.rdbuf(kept_); }
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

private:
    class Discard : public std::streambuf {
    protected:
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };
    Discard discard_;
    std::streambuf* kept_;
};

// A pipeline file of the entries that entry(0), entry(1), ... give, as many as count
// allows and the byte bound holds.
std::string PipelineFileOf(int count, const std::function<std::string(int)>& entry)
{
    std::string content = "<!DOCTYPE XML>\n<top>\n";
    const std::string end = "</top>\n";
    for (int i = 0; i < count; ++i) {
        const std::string next = entry(i);
        if (content.size() + next.size() + end.size() > static_cast<std::size_t>(kMaxPipelineFileBytes))
            break;
        content += next;
    }
    return content + end;
}

std::string Entry(int index, const std::string& type, const std::string& attributes,
                  const std::string& children)
{
    return "<Element id=\"e" + std::to_string(index) + "\" type=\"" + type + "\"" + attributes + ">" +
           children + "</Element>\n";
}

// count copies of the text, with the copy's number where the text says "#".
std::string Repeated(int count, const std::string& text)
{
    std::string result;
    for (int i = 0; i < count; ++i) {
        std::string copy = text;
        const std::size_t mark = copy.find('#');
        if (mark != std::string::npos)
            copy.replace(mark, 1, std::to_string(i));
        result += copy;
    }
    return result;
}

// Extra attributes up to the bound of a tag that already has taken of them.
std::string FillerAttributes(int taken)
{
    return Repeated(kMaxPipelineTagAttributes - taken, " a#=\"\"");
}

// The element cap, as a save writes it: the costliest element to make and set, in one
// chain, so that every element is connected twice over.
std::string FileAtElementCap()
{
    StoreRig rig;
    for (int i = 0; i < kMaxPipelineElements; ++i) {
        rig.Command("make Blur s" + std::to_string(i));
        if (i > 0)
            rig.Command("connect s" + std::to_string(i - 1) + " s" + std::to_string(i));
    }
    rig.Command("save cap");
    std::ifstream in(ControlAndStatus::GetSettingsDirectory() + "cap.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files the bounds allow that cost a load the most, one at each bound.
std::vector<std::string> FilesAtTheBounds()
{
    const int children = kMaxPipelineEntryChildren;
    // "top" is a tag too.
    const int per_entry = (kMaxPipelineTags - 1) / kMaxPipelineElements - 1;
    // Settings that no element has, connections whose pads do not exist, and an inset
    // whose text form holds settings the inset lacks: each costs a failure.
    const std::string unknown_setting = "<Settings name=\"z#\" value=\"1\"/>";
    const std::string unknown_pads =
        "<Connection source_element=\"e0\" source_name=\"x\" sink_element=\"e1\" sink_name=\"y\"/>";
    const std::string nested = Repeated(children, "&lt;Setting name=&quot;z#&quot; value=&quot;1&quot;/&gt;");
    const std::string inset =
        "<Settings name=\"_sub_image_controls\" value=\"&lt;Loader&gt;" + nested + "&lt;/Loader&gt;\"/>";
    return {
        FileAtElementCap(),
        PipelineFileOf(kMaxPipelineElements,
                       [&](int i) {
                           return Entry(i, "Blur", FillerAttributes(2),
                                        "<Settings name=\"_width\" value=\"5\"" + FillerAttributes(2) + "/>");
                       }),
        PipelineFileOf((kMaxPipelineTags - 1) / (children + 1),
                       [&](int i) { return Entry(i, "Blur", "", Repeated(children, unknown_setting)); }),
        PipelineFileOf(kMaxPipelineElements,
                       [&](int i) { return Entry(i, "Blur", "", Repeated(per_entry, "<Settings/>")); }),
        PipelineFileOf(kMaxPipelineElements,
                       [&](int i) { return Entry(i, "Blur", "", Repeated(per_entry, unknown_pads)); }),
        PipelineFileOf(kMaxPipelineElements,
                       [&](int i) { return Entry(i, "Video In Video", "", Repeated(per_entry, inset)); }),
        PipelineFileOf(kMaxPipelineElements, [&](int i) { return Entry(i, "Camera", "", ""); }),
    };
}

// The slowest "load" among the files, each into an empty pipeline; refused says whether
// each must be refused or loaded.
double SlowestLoadMilliseconds(const std::vector<std::string>& files, bool refused)
{
    double slowest = 0.0;
    for (const std::string& content : files) {
        StoreRig rig;
        rig.WriteFile("bound", content);
        const QuietStandardOutput quiet;
        slowest = std::max(slowest, MillisecondsOf([&] {
                               if (refused)
                                   rig.Refused("load bound");
                               else
                                   rig.Command("load bound");
                           }));
    }
    return slowest;
}

// Files just beyond one bound each, the breach in their last entry, after some 15 MB of
// entries within the bounds, so that a refusal reads nearly the whole file first.
std::vector<std::string> FilesBeyondTheBounds()
{
    const std::string padding = Repeated(20, "<Settings name=\"_width\" value=\"5\"/>");
    auto ending_in = [&](int entries_before, const std::string& last) {
        return PipelineFileOf(entries_before + 1, [&](int i) {
            return i < entries_before ? Entry(i, "Blur", "", padding) : last;
        });
    };
    return {
        ending_in(kMaxPipelineElements, Entry(kMaxPipelineElements, "Blur", "", "")),
        ending_in(kMaxPipelineElements - 1,
                  Entry(kMaxPipelineElements, "Blur", "", Repeated(kMaxPipelineEntryChildren + 1, "<x/>"))),
        PipelineFileOf(1, [](int i) { return Entry(i, "Blur", Repeated(200000, " a#=\"\""), ""); }),
        // Another encoding, whose text the byte pass would not read as written.
        "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n+ADw-top+AD4-+ADw-Element" +
            Repeated(160000, " a#+AD0AIgAi-") + "/+AD4-+ADw-/top+AD4-\n",
        // An internal subset behind a quoted ">", whose defaults each element would take.
        "<!DOCTYPE top SYSTEM \"x>\" [" + Repeated(2000, "<!ATTLIST Element a# CDATA \"default\">") + "]>" +
            PipelineFileOf(kMaxPipelineElements, [](int i) { return Entry(i, "Blur", "", ""); })
                .substr(std::string("<!DOCTYPE XML>\n").size()),
    };
}

// A short video in the per-user folder, for "Video Read" to open at each reset.
std::string WriteShortVideo()
{
    const std::string path = std::string(std::getenv("HOME")) + "/churn.avi";
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 30.0,
                           cv::Size(64, 48), true);
    if (!writer.isOpened()) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        std::exit(1);
    }
    for (int i = 0; i < 30; ++i)
        writer << cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(i * 8));
    return path;
}

double StartAfterChurnMilliseconds(int cycles)
{
    StoreRig rig;
    rig.Command("make \"Video Read\" v");
    rig.Command("set v _file_path \"" + WriteShortVideo() + "\"");
    rig.Command("make Blur b");
    for (int i = 0; i < cycles; ++i) {
        rig.Command("connect v b");
        rig.Command("disconnect v");
    }
    rig.Command("connect v b");
    // The median of a few starts: each opens the video, which a busy machine slows at times.
    std::vector<double> starts;
    for (int i = 0; i < 5; ++i) {
        starts.push_back(MillisecondsOf([&] { rig.Command("start"); }));
        rig.Command("stop");
    }
    return Median(starts);
}

// The milliseconds of each numbered shot of a small picture into the folder after the first, which
// reads the folder once.
std::vector<double> ShotMilliseconds(const std::string& folder, int shots)
{
    SnapShotElement element(boost::make_shared<ControlAndStatus>());
    element.settings.SetValue("_directory", folder, "");
    element.settings.SetValue("_image_format", "2", "");
    element.settings.SetValue("_auto_number", "1", "");
    const std::vector<Item> items = MakeItems(MakeImages(1, 64, 48));
    std::vector<double> times;
    for (int i = 0; i <= shots; ++i) {
        const double milliseconds = MillisecondsOf([&] {
            element.TakeImage();
            element.Process(items[0]);
        });
        if (i > 0)
            times.push_back(milliseconds);
    }
    return times;
}

// shot_crowded_ratio [at most 2]: a shot into a folder of 100,000 files costs about what one into
// an empty folder costs; each shot is flushed to disk, so a median over a few.
double ShotCrowdedRatio()
{
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("orvane-shots-" + std::to_string(::getpid()));
    const std::string empty = (base / "empty").string();
    const std::string crowded = (base / "crowded").string();
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(crowded);
    for (int i = 0; i < 100000; ++i) {
        const int file = ::open((crowded + "/picture_" + std::to_string(i) + ".png").c_str(),
                                O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file >= 0)
            ::close(file);
    }
    constexpr int kShots = 15;
    const double empty_ms = Median(ShotMilliseconds(empty, kShots));
    const double crowded_ms = Median(ShotMilliseconds(crowded, kShots));
    std::filesystem::remove_all(base);
    return crowded_ms / empty_ms;
}

// The settings both the elements and the direct calls use.
constexpr int kBlurSize = 3;
constexpr double kThreshold = 125.0;
constexpr double kThresholdMax = 255.0;
constexpr int kThresholdType = cv::THRESH_BINARY;
constexpr double kCannyLow = 80.0;
constexpr double kCannyHigh = 160.0;

// The calls the three elements make, in their order, on a colour image.
void DirectCalls(cv::Mat& image)
{
    cv::blur(image, image, cv::Size(kBlurSize, kBlurSize), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
    cv::cvtColor(image, image, cv::COLOR_BGR2GRAY);
    cv::threshold(image, image, kThreshold, kThresholdMax, kThresholdType);
    cv::Canny(image, image, kCannyLow, kCannyHigh, 3, false);
}

// Sets an element's setting and stops the run if it did not take, so the
// elements cannot drift from the direct calls unnoticed.
void Configure(ElementBase& element, const char* name, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    element.settings.SetValue(name, text, "");
    const std::string stored = element.settings.GetValueAsString(name);
    if (stored.empty() || std::strtod(stored.c_str(), nullptr) != value) {
        std::fprintf(stderr, "could not set %s to %s\n", name, text);
        std::exit(1);
    }
}

// One frame in flight: the main thread hands a pre-made image to the source,
// the sink hands the result back with the CPU time the source spent copying.
class FrameTurns {
public:
    struct Arrival {
        cv::Mat image;
        double copy_seconds = 0.0;
    };

    void Release(const cv::Mat& original)
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        released_ = original;
        changed_.notify_all();
    }
    // Source thread. The wait is an interruption point, so a stop ends it.
    cv::Mat Take()
    {
        boost::unique_lock<boost::mutex> lock(mutex_);
        while (released_.empty())
            changed_.wait(lock);
        cv::Mat original = released_;
        released_.release();
        return original;
    }
    void SetCopySeconds(double seconds)
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        copy_seconds_ = seconds;
    }
    // Sink thread.
    void Arrive(const cv::Mat& image)
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        arrived_ = image;
        changed_.notify_all();
    }
    Arrival WaitForArrival()
    {
        boost::unique_lock<boost::mutex> lock(mutex_);
        while (arrived_.empty())
            changed_.wait(lock);
        Arrival arrival{arrived_, copy_seconds_};
        arrived_.release();
        return arrival;
    }

private:
    boost::mutex mutex_;  // guards the three fields below
    boost::condition_variable changed_;
    cv::Mat released_;
    cv::Mat arrived_;
    double copy_seconds_ = 0.0;
};

// Copies each released image into a new frame on its own thread, as a real
// source makes its frames, since the elements work in place.
class TurnSource : public ElementOutput<VideoFrame> {
public:
    TurnSource(boost::shared_ptr<ControlAndStatus> hub, FrameTurns& turns)
        : ElementOutput<VideoFrame>(hub), turns_(turns)
    {
    }
    Item MakeData() override
    {
        const cv::Mat original = turns_.Take();
        const double begin = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        auto frame = boost::make_shared<VideoFrame>();
        frame->image = original.clone();
        turns_.SetCopySeconds(ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - begin);
        return Item(frame);
    }

private:
    FrameTurns& turns_;
};

class TurnSink : public ElementInput<VideoFrame> {
public:
    TurnSink(boost::shared_ptr<ControlAndStatus> hub, FrameTurns& turns)
        : ElementInput<VideoFrame>(hub), turns_(turns)
    {
    }
    void ConsumeData(Item item) override { turns_.Arrive(item.data->image); }

private:
    FrameTurns& turns_;
};

// Sets OpenCV's number of worker threads for its lifetime.
class OpenCvThreads {
public:
    explicit OpenCvThreads(int threads) : before_(cv::getNumThreads()) { cv::setNumThreads(threads); }
    ~OpenCvThreads() { cv::setNumThreads(before_); }
    OpenCvThreads(const OpenCvThreads&) = delete;
    OpenCvThreads& operator=(const OpenCvThreads&) = delete;

private:
    int before_;
};

// element_overhead_pct, measured one frame at a time in CPU time. Per frame, a thread of
// its own runs the OpenCV calls of "Blur", "Threshold" and "Canny" directly on a fresh
// copy of a pre-made image, timing its own CPU (a new thread each frame lands on the
// cores as the connection threads do: the main thread alone could sit on a slow core
// for a whole run and move the figure by ten points); then the main thread hands the
// same pre-made image to a real pipeline (source, the three elements, sink, one
// connection thread each) and waits until the sink has the result. The next frame goes
// in only when the last has arrived, so the stages run one after another, as the direct
// calls do; the CPU the process spends meanwhile outside the main thread is the OpenCV
// work plus everything the framework adds (connection passes, pad calls, queues, waking
// threads, settings reads, frames moving between cores), less the source's own copy of
// the image, which it times. CPU time rather than wall time, so that on a busy machine a thread waiting
// for a free core does not count as framework cost. Direct and pipeline frames
// alternate, so load touches both alike. The figure is the median per-frame difference
// against the median direct time; none when the elements' results differ from the
// direct calls'.
std::optional<double> ElementOverheadPercent(const boost::shared_ptr<ControlAndStatus>& hub,
                                             const std::vector<cv::Mat>& images, long long frames)
{
    // The direct side times one thread's CPU, so OpenCV's own workers would escape it;
    // here alone the calls run on the calling thread. Every other figure keeps OpenCV's
    // threading as the application has it.
    const OpenCvThreads one_thread(1);
    auto blur = boost::make_shared<BlurElement>(hub);
    Configure(*blur, "_width", kBlurSize);
    Configure(*blur, "_height", kBlurSize);
    auto threshold = boost::make_shared<ThresholdElement>(hub);
    Configure(*threshold, "_threshold", kThreshold);
    Configure(*threshold, "_max_value", kThresholdMax);
    Configure(*threshold, "_type", kThresholdType);
    auto canny = boost::make_shared<EdgeDetect>(hub);
    Configure(*canny, "_threshold_1", kCannyLow);
    Configure(*canny, "_threshold_2", kCannyHigh);

    FrameTurns turns;  // outlives the line's threads
    Line line(hub, boost::make_shared<TurnSource>(hub, turns), {blur, threshold, canny},
              boost::make_shared<TurnSink>(hub, turns));

    // The first frames meet first-item hooks and first allocations.
    const long long warm_up = 5;
    std::vector<double> direct, extra;
    for (long long i = 0; i < warm_up + frames; ++i) {
        const cv::Mat& original = images[i % images.size()];
        cv::Mat direct_image = original.clone();
        double direct_seconds = 0.0;
        std::thread([&] {
            const double direct_begin = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
            DirectCalls(direct_image);
            direct_seconds = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - direct_begin;
        }).join();

        const double main_begin = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double process_begin = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        turns.Release(original);
        const FrameTurns::Arrival arrival = turns.WaitForArrival();
        const double process_seconds = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - process_begin;
        const double main_seconds = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - main_begin;
        const double pipeline_seconds = process_seconds - main_seconds - arrival.copy_seconds;
        const cv::Mat& result = arrival.image;

        // Both sides must do the same work for the figure to mean anything.
        if (result.size() != direct_image.size() || result.type() != direct_image.type() ||
            cv::norm(result, direct_image, cv::NORM_INF) != 0.0)
            return std::nullopt;
        if (i >= warm_up) {
            direct.push_back(direct_seconds);
            extra.push_back(pipeline_seconds - direct_seconds);
        }
    }
    return 100.0 * Median(extra) / Median(direct);
}

// Asks for one element's preview as its widget does: at the preview rate, never while a
// request is pending, taking each finished image. Runs on a thread of its own until destroyed.
class PreviewRequester {
public:
    PreviewRequester(PreviewControls& controls, double rate)
        : thread_([this, &controls, rate] { Run(controls, rate); })
    {
    }
    ~PreviewRequester()
    {
        stop_ = true;
        thread_.join();
    }

private:
    void Run(PreviewControls& controls, double rate)
    {
        const auto interval = std::chrono::duration<double>(1.0 / rate);
        Clock::time_point requested = Clock::now() - std::chrono::seconds(1);
        while (!stop_) {
            if (controls.IsImageReady()) {
                controls.GetImage();
            } else if (Clock::now() - requested > interval && !controls.IsPreviewWanted()) {
                requested = Clock::now();
                controls.RequestPreview(kPreviewWidth);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static constexpr int kPreviewWidth = 300;  // about a node panel's
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

PreviewControls& PreviewOf(ElementBase& element, const char* setting)
{
    return *boost::any_cast<PreviewControls*>(element.settings.FindItem(setting).value);
}

// Frames per second at the sink of "Video Read" (the 4K sequence) -> "Blur", with or without
// both previews requested.
double FourKFps(const boost::shared_ptr<ControlAndStatus>& hub, const std::string& picture, bool previews,
                long long frames)
{
    auto reader = boost::make_shared<VideoReaderElement>(hub);
    reader->settings.SetValue("_file_path", picture, "");
    auto blur = boost::make_shared<BlurElement>(hub);
    std::optional<PreviewRequester> reader_preview, blur_preview;
    const double rate = PreviewSettings().max_preview_framerate.Get();
    if (previews) {
        reader_preview.emplace(PreviewOf(*reader, "_preview"), rate);
        blur_preview.emplace(PreviewOf(*blur, "_preview_controls"), rate);
    }
    Chain chain(hub, reader, {blur});
    return 1.0 / chain.SecondsPerFrame(5, frames);
}

double PreviewThroughputRatio4k(const boost::shared_ptr<ControlAndStatus>& hub, long long frames)
{
    cv::Mat picture(2160, 3840, CV_8UC3);
    std::vector<std::string> paths;
    for (const char* number : {"1", "2"}) {
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
        paths.push_back((std::filesystem::temp_directory_path() /
                         ("orvane-bench-4k-" + std::to_string(getpid()) + "_" + number + ".bmp"))
                            .string());
        if (!cv::imwrite(paths.back(), picture)) {
            std::fprintf(stderr, "could not write %s\n", paths.back().c_str());
            std::exit(1);
        }
    }
    const std::string& path = paths.front();
    // Alternated, and each round's own ratio taken, so that a change in the machine's load
    // touches both sides alike.
    std::vector<double> ratios;
    for (int round = 0; round < 5; ++round) {
        const double without = FourKFps(hub, path, false, frames);
        const double with = FourKFps(hub, path, true, frames);
        ratios.push_back(with / without);
    }
    for (const std::string& written : paths)
        std::remove(written.c_str());
    return Median(ratios);
}

void Print(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

// Writes `count` 1920x1080 PNG pictures, smooth with some noise as a camera's, as the
// numbered sequence frame_1.png ... in a new folder; returns their paths.
std::vector<std::string> WritePngSequence(int count)
{
    std::string folder = (std::filesystem::temp_directory_path() / "orvane-bench-sequence-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    cv::RNG rng(4321);
    std::vector<std::string> paths;
    for (int number = 1; number <= count; ++number) {
        cv::Mat coarse(135, 240, CV_8UC3), picture, noise(1080, 1920, CV_8UC3);
        rng.fill(coarse, cv::RNG::UNIFORM, 0, 256);
        cv::resize(coarse, picture, cv::Size(1920, 1080), 0, 0, cv::INTER_LINEAR);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 8);
        picture += noise;
        paths.push_back(folder + "/frame_" + std::to_string(number) + ".png");
        if (!cv::imwrite(paths.back(), picture)) {
            std::fprintf(stderr, "could not write %s\n", paths.back().c_str());
            std::exit(1);
        }
    }
    return paths;
}

// Frames per second of reading and decoding the files in turn in a plain loop.
double ImdecodeLoopFps(const std::vector<std::string>& paths, long long frames)
{
    const Clock::time_point begin = Clock::now();
    for (long long i = 0; i < frames; ++i) {
        std::ifstream file(paths[static_cast<std::size_t>(i) % paths.size()],
                           std::ios::binary | std::ios::ate);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(file.tellg()));
        file.seekg(0);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file || cv::imdecode(bytes, cv::IMREAD_COLOR).empty()) {
            std::fprintf(stderr, "could not decode the sequence's pictures\n");
            std::exit(1);
        }
    }
    return static_cast<double>(frames) / SecondsSince(begin);
}

// sequence_vs_in_process [at least 0.9]: frames per second of "Video Read" -> a counting sink
// on a numbered sequence of eight 1920x1080 PNG pictures, over a plain loop that reads and
// decodes the same files with cv::imdecode in this process; alternated, the median of three
// rounds' own ratios.
double SequenceVsInProcess(const boost::shared_ptr<ControlAndStatus>& hub, long long frames)
{
    const std::vector<std::string> paths = WritePngSequence(8);
    std::vector<double> ratios;
    for (int round = 0; round < 3; ++round) {
        auto reader = boost::make_shared<VideoReaderElement>(hub);
        reader->settings.SetValue("_file_path", paths.front(), "");
        double pipeline_fps = 0.0;
        {
            Chain chain(hub, reader, {});
            pipeline_fps = 1.0 / chain.SecondsPerFrame(static_cast<long long>(paths.size()), frames);
        }
        ratios.push_back(pipeline_fps / ImdecodeLoopFps(paths, frames));
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(paths.front()).parent_path(), ignored);
    return Median(ratios);
}

struct BudgetFigures {
    double start_ms = 0.0;
    double stop_ms = 0.0;
    double peak_mb = 0.0;      // the application's own
    double rest_mb = 0.0;      // its resident memory with the pipeline made, before the start
    double children_mb = 0.0;  // the largest peak of its processes that ended and were waited for
    double decoders_mb = 0.0;  // the largest peak of any process below it, seen or waited for
};

// A file of /proc about a process, empty when the process is gone (which a stream would
// report by throwing while it reads).
std::string ProcessFile(pid_t pid, const char* name)
{
    const int file = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(file, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    close(file);
    return got < 0 ? std::string() : text;
}

// A process's peak resident memory (VmHWM) in MB, or 0 when it is gone.
double PeakMbOf(pid_t pid)
{
    const std::string status = ProcessFile(pid, "status");
    const std::size_t at = status.find("\nVmHWM:");
    return at == std::string::npos ? 0.0 : std::strtod(status.c_str() + at + 7, nullptr) / 1024.0;
}

// The parent process of a process, or 0 when it is gone.
pid_t ParentOf(pid_t pid)
{
    const std::string stat = ProcessFile(pid, "stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return 0;
    char state = 0;
    int parent = 0;
    return std::sscanf(stat.c_str() + name_end + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

// Every process below `root` (its decoding processes), each with the largest peak seen: the
// system gives no process's peak once it is gone, so they are looked at every few ms.
class DescendantPeaks {
public:
    explicit DescendantPeaks(pid_t root) : root_(root) {}

    void Look()
    {
        std::vector<pid_t> family = {root_};
        std::vector<std::pair<pid_t, pid_t>> processes;  // pid, parent
        DIR* proc = opendir("/proc");
        while (const dirent* entry = proc ? readdir(proc) : nullptr) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid > 0 && *end == '\0')
                processes.emplace_back(static_cast<pid_t>(pid), ParentOf(static_cast<pid_t>(pid)));
        }
        if (proc)
            closedir(proc);
        // A grandchild may be listed before its parent: go over them until none is added.
        for (bool added = true; added;) {
            added = false;
            for (const auto& [pid, parent] : processes) {
                if (std::find(family.begin(), family.end(), parent) != family.end() &&
                    std::find(family.begin(), family.end(), pid) == family.end()) {
                    family.push_back(pid);
                    added = true;
                }
            }
        }
        for (std::size_t i = 1; i < family.size(); ++i)
            largest_mb_ = std::max(largest_mb_, PeakMbOf(family[i]));
    }
    // The largest peak of any one of them, in MB.
    double LargestMb() const { return largest_mb_; }

private:
    pid_t root_;
    double largest_mb_ = 0.0;
};

// Grows a file by sparse megabytes while it is read, up to a limit, for the file that
// grows while read.
class FileGrower {
public:
    FileGrower(std::string path, std::uint64_t limit) : path_(std::move(path)), limit_(limit) {}
    void Step()
    {
        std::error_code ignored;
        const std::uint64_t size = std::filesystem::file_size(path_, ignored);
        if (!ignored && size < limit_)
            std::filesystem::resize_file(
                path_, std::min<std::uint64_t>(limit_, size + (std::uint64_t(4) << 20)), ignored);
    }

private:
    std::string path_;
    std::uint64_t limit_;
};

// In a child process, so that its peak memory is its own: the element reads the picture file
// in a pipeline of its own, started, left running 1.5 s, then stopped. Meanwhile this process
// looks at the child's own children, its decoding processes, and grows the file if asked.
BudgetFigures MeasureBudgetInChild(const std::string& element, const std::string& path,
                                   std::optional<FileGrower> grower)
{
    int figures[2];
    if (pipe(figures) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        close(figures[0]);
        // The ERROR about the picture goes to standard output, which holds the figures.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        BudgetFigures measured;
        {
            StoreRig rig;
            rig.Command("make \"" + element + "\" r");
            rig.Command("set r _file_path \"" + path + "\"");
            rig.Command("make Blur b");
            rig.Command("connect r b");
            measured.rest_mb = ResidentKb() / 1024.0;
            measured.start_ms = MillisecondsOf([&] { rig.Command("start"); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            measured.stop_ms = MillisecondsOf([&] { rig.Command("stop"); });
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        measured.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        getrusage(RUSAGE_CHILDREN, &usage);
        measured.children_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        const bool sent = write(figures[1], &measured, sizeof measured) == sizeof measured;
        _exit(sent ? 0 : 1);
    }
    close(figures[1]);
    DescendantPeaks descendants(child);
    pollfd ready{figures[0], POLLIN, 0};
    while (poll(&ready, 1, 5) == 0) {
        descendants.Look();
        if (grower)
            grower->Step();
    }
    BudgetFigures measured;
    const bool received = read(figures[0], &measured, sizeof measured) == sizeof measured;
    close(figures[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the budget run of %s on %s failed\n", element.c_str(), path.c_str());
        std::exit(1);
    }
    measured.decoders_mb = std::max(measured.children_mb, descendants.LargestMb());
    return measured;
}

// One budget figure's file: the element that reads it, its name (a picture of a sequence for
// "Video Read") and how its bytes are made.
struct BudgetCase {
    const char* figure;
    const char* element;
    const char* file;
    std::function<std::vector<unsigned char>()> bytes;
    std::uint64_t size = 0;      // when larger than the bytes: zeros after them, as a hole
    std::uint64_t grows_to = 0;  // when not 0: grown by such zeros while read, up to that size
};

std::vector<BudgetCase> BudgetCases()
{
    using namespace budgetfiles;
    const std::uint32_t most = 0x7FFFFFFF;  // the largest size a signed 32-bit field holds
    const std::string most_text = std::to_string(most);
    const char* image = "Image Read";
    return {
        {"video_read", "Video Read", "huge_1.png", [] { return Png(17000, 17000, 8, 0); }},
        {"image_read", image, "huge.png", [] { return Png(17000, 17000, 8, 0); }},
        // The files the header check once read otherwise than their decoders.
        {"jpeg_fill", image, "fill.jpg", [] { return Jpeg(20000, 20000, 4); }},
        {"tiff_twice", image, "twice.tif",
         [] {
             return StripedTiff(20000, 20000, 1, 8, 1, 64, {{256, kLong, {1}}, {257, kLong, {1}}});
         }},
        {"tiff_tile", image, "tile.tif", [] { return TiledTiff(16384); }},
        {"netpbm_comment", image, "comment.pbm",
         [] { return TextHeaded("P4\n#\r20000 20000\n1 1\n", std::uint64_t(20000) / 8 * 20000); }},
        // Within the pixel limit, beyond the budget in bytes.
        {"png_rgba16", image, "rgba16.png", [] { return Png(16384, 16384, 16, 6); }},
        {"tiff_float_rgb", image, "float.tif", [] { return StripedTiff(16384, 16384, 3, 32, 3, 64); }},
        {"video_read_png16", "Video Read", "deep.png", [] { return Png(16000, 16000, 16, 0); }},
        // The largest size each format declares.
        {"largest_png", image, "largest.png", [=] { return Png(most, most, 8, 0, false); }},
        {"largest_jpeg", image, "largest.jpg", [] { return Jpeg(65535, 65535, 0); }},
        {"largest_bmp", image, "largest.bmp", [=] { return DeclaredBmp(most, most); }},
        {"largest_pbm", image, "largest.pbm",
         [=] { return TextHeaded("P4\n" + most_text + " " + most_text + "\n"); }},
        {"largest_pgm", image, "largest.pgm",
         [=] { return TextHeaded("P5\n" + most_text + " " + most_text + "\n255\n"); }},
        {"largest_ppm", image, "largest.ppm",
         [=] { return TextHeaded("P6\n" + most_text + " " + most_text + "\n255\n"); }},
        {"largest_pam", image, "largest.pam",
         [=] {
             return TextHeaded("P7\nWIDTH " + most_text + "\nHEIGHT " + most_text +
                               "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n");
         }},
        {"largest_pfm", image, "largest.pfm",
         [=] { return TextHeaded("PF\n" + most_text + " " + most_text + "\n-1.0\n"); }},
        {"largest_tiff", image, "largest.tif", [] { return DeclaredTiff(0xFFFFFFFF, 0xFFFFFFFF); }},
        {"largest_webp", image, "largest.webp", [] { return DeclaredWebP(1 << 24, 1 << 24); }},
        {"largest_sun_raster", image, "largest.ras", [=] { return DeclaredSunRaster(most, most); }},
        {"largest_hdr", image, "largest.hdr",
         [=] {
             return TextHeaded("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + most_text + " +X " + most_text +
                               "\n");
         }},
        {"largest_jp2", image, "largest.jp2", [] { return DeclaredJp2(0xFFFFFFFF, 0xFFFFFFFF); }},
        {"largest_j2k", image, "largest.j2k", [] { return DeclaredCodestream(0xFFFFFFFF, 0xFFFFFFFF); }},
        {"largest_exr", image, "largest.exr", [] { return WidestExr(); }},
    };
}

// The files a decoder takes far more memory or time for than their size and header say; their
// peak is counted above the application's rest, decoding processes included.
std::vector<BudgetCase> UnboundedDecodeCases()
{
    using namespace budgetfiles;
    const char* image = "Image Read";
    const std::uint64_t mib = std::uint64_t(1) << 20;
    return {
        {"j2k_code_blocks", image, "blocks.j2k", [] { return Codestream(8192, 4, 5, 1, false); }},
        {"j2k_code_blocks_9400", image, "blocks.j2k", [] { return Codestream(9400, 4, 5, 1, false); }},
        {"j2k_layers", image, "layers.j2k", [] { return Codestream(3072, 4, 0, 1000, true); }},
        {"exr_own_lengths", image, "lengths.exr", [] { return OpenExrOfOwnLengths(0x7FFFFFFF); }},
        {"video_read_exr_own_lengths", "Video Read", "lengths.exr",
         [] { return OpenExrOfOwnLengths(0x7FFFFFFF); }},
        {"png_tail", image, "tail.png", [] { return Png(16, 16, 8, 0); }, 16 + 700 * mib},
        {"bmp_whole", image, "whole.bmp", [] { return DeclaredBmp(11000, 11000); },
         54 + 11000ull * 11000 * 3},
        {"file_1gib", image, "gib.png", [] { return Png(16, 16, 8, 0); }, 1024 * mib},
        {"file_growing", image, "growing.png", [] { return Png(16, 16, 8, 0); }, 512 * mib, 2048 * mib},
        {"video_read_sgi", "Video Read", "lone.sgi", [] { return SgiOfOneRow(16000, 16000); }},
        {"jpeg_scans", image, "scans.jpg", [] { return ProgressiveJpeg(16000, 2000); }},
    };
}

// A folder for the files in memory where there is one, as most are holes or a few KB.
std::string BudgetFolder()
{
    std::error_code ignored;
    std::string pattern =
        (std::filesystem::is_directory("/dev/shm", ignored) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path()) /
        "orvane-bench-budget-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// Writes the case's file to a folder of its own (a sequence takes its neighbours); its bytes
// are let go of before the child that reads it is forked, so they do not count in its peak.
std::string WriteBudgetFile(const std::string& folder, const BudgetCase& budget)
{
    const std::string path = folder + "/" + budget.figure + "/" + budget.file;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        const std::vector<unsigned char> bytes = budget.bytes();
        std::ofstream out(path, std::ios::binary);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()))) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            std::exit(1);
        }
    }
    if (budget.size > 0)
        std::filesystem::resize_file(path, budget.size);
    malloc_trim(0);
    return path;
}

// Run before anything else starts a thread: the children are forked.
void PrintBudgetFigures()
{
    const std::string folder = BudgetFolder();
    for (const bool unbounded : {false, true}) {
        for (const BudgetCase& budget : unbounded ? UnboundedDecodeCases() : BudgetCases()) {
            const std::string path = WriteBudgetFile(folder, budget);
            std::optional<FileGrower> grower;
            if (budget.grows_to > 0)
                grower.emplace(path, budget.grows_to);
            const BudgetFigures measured = MeasureBudgetInChild(budget.element, path, grower);
            std::filesystem::remove(path);
            const std::string prefix = std::string("budget_") + budget.figure + "_";
            const double peak_mb = measured.peak_mb + measured.decoders_mb;
            Print((prefix + "start_ms").c_str(), measured.start_ms);
            Print((prefix + "stop_ms").c_str(), measured.stop_ms);
            Print((prefix + "peak_mb").c_str(), peak_mb);
            if (unbounded)
                Print((prefix + "above_rest_mb").c_str(), peak_mb - measured.rest_mb);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The CPU time of the whole machine so far, from the first line of /proc/stat, in ticks.
struct MachineTicks {
    double idle = 0.0;  // idle and waiting for input or output
    double total = 0.0;
};

MachineTicks ReadMachineTicks()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    stat >> cpu;
    MachineTicks ticks;
    double value = 0.0;
    // user, nice, system, idle, iowait, irq, softirq, steal; the guests are in user already.
    for (int field = 0; field < 8 && stat >> value; ++field) {
        ticks.total += value;
        if (field == 3 || field == 4)
            ticks.idle += value;
    }
    return ticks;
}

// What the rest of the machine is doing: the 1-minute load average and the share of every
// core left idle over one second in which this program sleeps.
void PrintMachine(const std::string& suffix)
{
    double load[1] = {0.0};
    getloadavg(load, 1);
    const MachineTicks before = ReadMachineTicks();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const MachineTicks after = ReadMachineTicks();
    const double total = after.total - before.total;
    Print(("load_average_1min" + suffix).c_str(), load[0]);
    Print(("idle_pct" + suffix).c_str(), total > 0.0 ? 100.0 * (after.idle - before.idle) / total : 0.0);
}

void PrintStoreFigures()
{
    const StoreTimes store = MeasureStore(4000);
    Print("clear_ms_4000", store.clear_ms);
    Print("load_ms_4000", store.load_ms);
    Print("save_ms_4000", SaveMilliseconds(4000));
    Print("save_growth", SaveGrowth());
    Print("load_ms_16000_without_ids", LoadWithoutIdsMilliseconds(16000));
    Print("load_ms_worst_within_caps", SlowestLoadMilliseconds(FilesAtTheBounds(), false));
    Print("refuse_ms_worst_beyond_caps", SlowestLoadMilliseconds(FilesBeyondTheBounds(), true));
}

// The engine's figures, from hop_us_1 to stopped_kb_per_connection, with what the rest of
// the machine was doing before and after them.
void PrintEngineFigures(const boost::shared_ptr<ControlAndStatus>& hub, bool quick)
{
    PrintMachine("");
    const int repeats = 3;
    const long long hop_frames = quick ? 5000 : 50000;
    const long long pipeline_frames = 600;
    const long long overhead_frames = quick ? 900 : 1200;
    const long long latency_frames = 3000;
    const std::vector<Item> small_ring = MakeItems(MakeImages(8, 640, 480));

    std::vector<double> handoff, handoff_cpu;
    for (int r = 0; r < repeats; ++r) {
        const Handoff measured = MeasureHandoff(small_ring, hop_frames * 2);
        handoff.push_back(measured.seconds);
        handoff_cpu.push_back(measured.cpu_seconds);
    }
    const double handoff_us = Median(handoff) * 1e6;
    const double handoff_cpu_us = Median(handoff_cpu) * 1e6;

    double hop_us_4 = 0.0;
    for (int filters : {1, 2, 4, 8}) {
        std::vector<double> runs;
        for (int r = 0; r < repeats; ++r) {
            Chain chain(hub, boost::make_shared<RingSource>(hub, small_ring),
                        PassThroughFilters(hub, filters));
            runs.push_back(chain.SecondsPerFrame(200, hop_frames));
        }
        const double hop_us = Median(runs) * 1e6;
        if (filters == 4)
            hop_us_4 = hop_us;
        Print(("hop_us_" + std::to_string(filters)).c_str(), hop_us);
    }
    Print("handoff_us", handoff_us);
    Print("hop_ratio", hop_us_4 / handoff_us);
    std::vector<double> hop_cpu;
    for (int r = 0; r < repeats; ++r)
        hop_cpu.push_back(HopCpuMicroseconds(hub, small_ring, hop_frames / 2));
    const double hop_cpu_us = Median(hop_cpu);
    Print("hop_cpu_us", hop_cpu_us);
    Print("handoff_cpu_us", handoff_cpu_us);
    Print("hop_cpu_ratio", hop_cpu_us / handoff_cpu_us);

    const std::vector<cv::Mat> large_ring = MakeImages(4, 1920, 1080);
    // Alternated, so that a change in the machine's load touches all alike.
    // The ratios are the medians of each round's own ratio: a round's three runs follow
    // one another, so a drift in the machine's speed cancels out of it.
    std::vector<double> pipeline_runs, loop_runs, threads_runs, loop_ratios, threads_ratios, bound_ratios;
    for (int r = 0; r < 5; ++r) {
        const PipelineRound round = MeasurePipeline(hub, large_ring, pipeline_frames);
        pipeline_runs.push_back(round.fps);
        bound_ratios.push_back(round.fps * round.slowest_stage_seconds);
        loop_runs.push_back(LoopFps(large_ring, pipeline_frames));
        threads_runs.push_back(ThreadsFps(large_ring, pipeline_frames));
        loop_ratios.push_back(pipeline_runs.back() / loop_runs.back());
        threads_ratios.push_back(pipeline_runs.back() / threads_runs.back());
    }
    Print("pipeline_fps", Median(pipeline_runs));
    Print("loop_fps", Median(loop_runs));
    Print("pipeline_ratio", Median(loop_ratios));
    Print("pipeline_vs_bound", Median(bound_ratios));
    Print("threads_fps", Median(threads_runs));
    Print("pipeline_vs_threads", Median(threads_ratios));

    const std::vector<cv::Mat> vga_ring = MakeImages(8, 640, 480);
    const Latency latency = MeasureLatency(hub, vga_ring, latency_frames);
    Print("latency_p99_ms_vga", latency.p99_seconds * 1e3);
    Print("latency_ratio", latency.p99_seconds / latency.stage_seconds);
    Print("latency_added_ratio", latency.added_ratio);

    Print("paused_cpu_pct", PausedCpuPercent(hub, small_ring));
    Print("heap_growth_kb", HeapGrowthKb(hub, vga_ring, 3000));
    const std::optional<double> overhead_pct = ElementOverheadPercent(hub, large_ring, overhead_frames);
    if (!overhead_pct) {
        std::fprintf(stderr, "the elements' results differ from the direct OpenCV calls'\n");
        std::exit(1);
    }
    Print("element_overhead_pct", *overhead_pct);

    // Alternated with the stop of 100, for stop_growth's rounds.
    std::vector<double> stops, growths;
    for (int r = 0; r < repeats; ++r) {
        stops.push_back(StopMilliseconds(hub, MakeImages(4, 160, 120), 1000));
        growths.push_back(stops.back() / (10.0 * StopMilliseconds(hub, MakeImages(4, 160, 120), 100)));
    }
    Print("stop_ms_1000", Median(stops));
    Print("stop_growth", Median(growths));
    Print("stopped_kb_per_connection", StoppedKbPerConnection(hub, small_ring, 1000));
    PrintMachine("_after");
}

}  // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    bool store_only = false;
    bool previews_only = false;
    bool stopped_only = false;
    bool engine_only = false;
    bool budget_only = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--store") == 0) {
            store_only = true;
        } else if (std::strcmp(argv[i], "--previews") == 0) {
            previews_only = true;
        } else if (std::strcmp(argv[i], "--stopped") == 0) {
            stopped_only = true;
        } else if (std::strcmp(argv[i], "--engine") == 0) {
            engine_only = true;
        } else if (std::strcmp(argv[i], "--budget") == 0) {
            budget_only = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--quick] [--store] [--previews] [--stopped] [--engine] [--budget]\n",
                         argv[0]);
            return 2;
        }
    }
    KeepFrameBuffersInHeap();
    FILELog::ReportingLevel() = logERROR;  // keep stdout to the figures

    if (budget_only || !(store_only || previews_only || stopped_only || engine_only)) {
        PrintBudgetFigures();
        if (budget_only)
            return 0;
    }

    if (store_only) {
        PrintStoreFigures();
        std::cout.setstate(std::ios::failbit);
        return 0;
    }

    auto hub = boost::make_shared<ControlAndStatus>();
    auto rate = hub->GetSharedControl<FrameRateSettings>("");
    rate->limit_frame_rate.Set(false);
    const long long frames_4k = quick ? 40 : 120;
    if (previews_only) {
        Print("preview_throughput_ratio_4k", PreviewThroughputRatio4k(hub, frames_4k));
        std::cout.setstate(std::ios::failbit);
        return 0;
    }
    if (stopped_only) {
        Print("stopped_kb_per_connection",
              StoppedKbPerConnection(hub, MakeItems(MakeImages(8, 640, 480)), 1000));
        std::cout.setstate(std::ios::failbit);
        return 0;
    }

    PrintEngineFigures(hub, quick);
    if (engine_only) {
        std::cout.setstate(std::ios::failbit);
        return 0;
    }
    PrintStoreFigures();
    Print("start_ms_churned", StartAfterChurnMilliseconds(1000));
    Print("sequence_vs_in_process", SequenceVsInProcess(hub, quick ? 64 : 160));
    Print("shot_crowded_ratio", ShotCrowdedRatio());
    Print("preview_throughput_ratio_4k", PreviewThroughputRatio4k(hub, frames_4k));
    // The hub's destructor says goodbye on standard output: keep that to the figures.
    std::cout.setstate(std::ios::failbit);
    return 0;
}
