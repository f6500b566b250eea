#!/usr/bin/env bash
# Builds the fuzz programs of fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then runs each a fixed number of times with a
# fixed seed from its kept corpus, which it only reads (fuzz/CMakeLists.txt names the counts,
# fuzz/run-fuzzer.sh how a run repeats). A crash, a sanitizer report, a leak or a failed
# check of a program fails the run; its input is kept in build/fuzz/fuzz/runs/<name>/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DORVANE_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DORVANE_SANITIZE=address -DORVANE_BUILD_FUZZERS=ON -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target fuzzers
ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -L fuzz
