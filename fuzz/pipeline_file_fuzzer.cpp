// A pipeline file through the store's load. A file the load refuses leaves the pipeline
// as it was; a file it takes gives a pipeline that saves, and that a clear and a load of
// what was saved give back exactly: elements in order, ids, types, settings values and
// connections. Anything else traps.
#include "FuzzHome.h"
#include "StoreBackEnd.h"

#include "control/LoaderSaver.h"
#include "control/PipelineFileReader.h"
#include "control/PowerCommanderTop.h"

#include <QByteArray>

#include <cstdint>
#include <exception>

namespace {

// Whether the file, read as the load reads it, asks for a camera.
bool NamesTheCamera(const std::uint8_t* data, std::size_t size)
{
    PipelineFileReader reader;
    if (reader.Read(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size))) !=
        PipelineFileReader::Outcome::kRead)
        return false;
    for (const PipelineEntry& entry : reader.Entries())
        if (entry.type == StoreBackEnd::kCamera)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StoreBackEnd& back_end = StoreBackEnd::Instance();
    if (NamesTheCamera(data, size))
        return -1;
    back_end.Reset();
    // What a refused load must leave alone.
    back_end.Commander().BuildLink({"Tee", "Blur"});
    const PipelineState before = back_end.State();

    fuzzhome::WriteFile(StoreBackEnd::Folder() + "input.xml", data, size);
    try {
        back_end.Store().Load("input");
    } catch (const std::exception&) {
        if (back_end.State() != before)
            StoreBackEnd::Fail("A refused load changed the pipeline", before, back_end.State());
        return 0;
    }
    back_end.RequireRoundTrip("copy");
    return 0;
}
