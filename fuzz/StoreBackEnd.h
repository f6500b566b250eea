// The back end that the pipeline and command fuzz programs drive: the hub, the commander
// and the pipeline store, made once per program in its own home (fuzzhome) and kept for
// every input, each of which starts from an empty pipeline and an empty per-user folder.
// Owns all three, and lives until the process ends.
#pragma once

#include "PipelineState.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class ControlAndStatus;
class LoaderSaver;
class PowerCommanderTop;

class StoreBackEnd {
public:
    // The camera opens a device of the machine the program runs on: inputs leave it out.
    static constexpr const char* kCamera = "Camera";

    // The program's back end, made by the first call, after entering the home.
    static StoreBackEnd& Instance();

    StoreBackEnd(const StoreBackEnd&) = delete;
    StoreBackEnd& operator=(const StoreBackEnd&) = delete;

    PowerCommanderTop& Commander() { return *commander_; }
    LoaderSaver& Store() { return *store_; }
    // The per-user folder of the pipeline files.
    static std::string Folder();

    // An empty, unpaused pipeline and an empty per-user folder.
    void Reset();
    PipelineState State();
    // Saves the pipeline as name, clears it and loads name again; traps, saying why,
    // unless the save and the load succeed and give back the pipeline as it was.
    void RequireRoundTrip(const std::string& name);
    // Reports the difference and traps.
    [[noreturn]] static void Fail(const std::string& what, const PipelineState& expected,
                                  const PipelineState& found);

private:
    StoreBackEnd();

    boost::shared_ptr<ControlAndStatus> hub_;
    boost::shared_ptr<PowerCommanderTop> commander_;
    std::unique_ptr<LoaderSaver> store_;
};
