// Command lines, cut from the bytes as a TCP client's are, through the interpreter. Every
// line gets a reply, and whatever pipeline the lines leave saves and loads back the same,
// as what the pipeline holds always fits a pipeline file. Anything else traps.
//
// Left out, so that a run is repeatable and each input costs milliseconds: "test", which
// runs every element for a second on threads of its own, and "start" and "restart", whose
// connection threads move frames at the pace of the clock rather than of the input (what
// they run is the engine's, tested on its own). Lines naming the camera are left out too,
// as it would open a device of the machine.
#include "StoreBackEnd.h"

#include "control/CommandLineBuffer.h"
#include "control/PowerCommanderTop.h"
#include "core/Utilities.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool IsLeftOut(const std::string& line)
{
    const std::vector<std::string> words = Tokenize(line);
    const std::string& command = words.front();
    if (command == "test" || command == "start" || command == "restart")
        return true;
    return std::find(words.begin(), words.end(), StoreBackEnd::kCamera) != words.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StoreBackEnd& back_end = StoreBackEnd::Instance();
    back_end.Reset();
    PowerCommanderTop& commander = back_end.Commander();
    CommandLineBuffer buffer;
    for (const CommandLineBuffer::Line& line :
         buffer.Append(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)))) {
        const std::string text = line.text.toStdString();
        if (line.too_long || IsLeftOut(text))
            continue;
        if (commander.ParseCommand(text).empty()) {
            std::fprintf(stderr, "No reply to the line: %s\n", text.c_str());
            __builtin_trap();
        }
    }
    back_end.RequireRoundTrip("made");
    return 0;
}
