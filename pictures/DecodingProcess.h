// The decoding process's own side: what `orvane-picture-decoder` (pictures/program/) runs.
// It limits itself as the application asked before it reads any outside byte (the memory it
// may take in all, for good; the processor time of each decode), then answers the requests on
// its socket (see pictures/DecoderWire.h) with DecodePicture until the socket closes. It dies
// with the application, by the kernel's hand.
#pragma once

#include <cstddef>
#include <string>

#include "pictures/DecoderWire.h"

// The arguments the application starts the program with, after its name.
constexpr int kDecoderArguments = 3;  // the application's process id, MiB allowed, CPU seconds
// The descriptor of the socket the program is started with.
constexpr int kDecoderSocket = 3;
// The exit status of a decoding process that a refused allocation brought down.
constexpr int kOutOfMemoryExit = 3;

// Counts an allocation the system refused; safe in a signal handler and inside malloc.
void CountRefusedAllocation(std::size_t size);

// For the tests' fake decoders: sees each request's bytes under the decode's limits, before
// the decode, and returns true when it answered the request itself.
using RequestHook = bool (*)(int socket, const unsigned char* bytes, std::size_t size);

// The program's main: returns its exit status.
int RunDecodingProcess(int argc, char** argv, RequestHook hook = nullptr);

// Sends a reply, with the descriptor of the pixels' memory file when there is one (-1).
bool SendReply(int socket, const DecodeReplyHead& head, const std::string& remarks, int file);

// Sets the soft limit of processor time to what the process used so far and `seconds` more.
void LimitProcessorTime(unsigned seconds);
