// The bytes as the per-user settings file of every shared record, read as a start reads
// them (the hub makes each record, which reads its file), and as the control text form
// that a record's text in a pipeline file or a raw video header holds. What a record read
// from its file, a save writes and the next start reads back the same, and that start's
// save writes the same files again (the lines a load refused are kept, and refused again);
// anything else traps.
#include "FuzzHome.h"

#include "core/CameraControls.h"
#include "core/ControlAndStatus.h"
#include "core/FrameRateSettings.h"
#include "core/NodeControls.h"
#include "core/PreviewSettings.h"
#include "core/SharedGUI.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// The settings file of each record, in the order of Records.
std::vector<std::string> file_names;

// Every shared record of a new hub, in a fixed order, as each read its file.
std::vector<boost::shared_ptr<ControlBaseClass>> Records(ControlAndStatus& hub)
{
    return {hub.GetSharedControl<CameraControls>(""), hub.GetSharedControl<FrameRateSettings>(""),
            hub.GetSharedControl<NodeControls>(""), hub.GetSharedControl<PreviewSettings>(""),
            hub.GetSharedControl<SharedGUI>("")};
}

std::vector<Values> ValuesOf(const std::vector<boost::shared_ptr<ControlBaseClass>>& records)
{
    std::vector<Values> values;
    for (const boost::shared_ptr<ControlBaseClass>& record : records)
        values.push_back(record->settings.GetNameValuePairs());
    return values;
}

// The bytes of every record's file, in the order of Records.
std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> contents;
    for (const std::string& name : file_names) {
        std::ifstream file(folder + name, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return contents;
}

void ReportDifference(const std::vector<Values>& read, const std::vector<Values>& read_again)
{
    for (std::size_t record = 0; record < read.size(); ++record)
        for (std::size_t item = 0; item < read[record].size(); ++item)
            if (read[record][item] != read_again[record][item])
                std::fprintf(stderr, "%s was %s, read back as %s\n", read[record][item].first.c_str(),
                             read[record][item].second.c_str(), read_again[record][item].second.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhome::Enter();
    ControlAndStatus hub;
    for (const boost::shared_ptr<ControlBaseClass>& record : Records(hub))
        file_names.push_back(record->name + ".txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = ControlAndStatus::GetSettingsDirectory();
    fuzzhome::Empty(folder);
    for (const std::string& name : file_names)
        fuzzhome::WriteFile(folder + name, data, size);

    auto hub = boost::make_shared<ControlAndStatus>();
    const std::vector<boost::shared_ptr<ControlBaseClass>> records = Records(*hub);
    const std::vector<Values> read = ValuesOf(records);
    hub->SaveAllControlSettings();
    const std::vector<std::string> saved = Files(folder);
    auto next_start = boost::make_shared<ControlAndStatus>();
    const std::vector<Values> read_again = ValuesOf(Records(*next_start));
    if (read_again != read) {
        ReportDifference(read, read_again);
        __builtin_trap();
    }
    next_start->SaveAllControlSettings();
    if (Files(folder) != saved) {
        std::fprintf(stderr, "a second save wrote other files\n");
        __builtin_trap();
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const boost::shared_ptr<ControlBaseClass>& record : records) {
        try {
            record->settings.loader.FromString(text);
        } catch (const std::exception&) {
            // A nested form that names no record of the container is refused.
        }
    }
    return 0;
}
