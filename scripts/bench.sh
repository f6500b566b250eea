#!/usr/bin/env bash
# Builds the benchmarks in a release build and runs them; pass --quick for a short run, or
# one of pipeline_bench's modes (--budget, --store, --previews, --stopped, --engine) for
# some of its figures alone.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target pipeline_bench ui_bench
./build/release/bench/pipeline_bench "$@"
# A mode that picks some of pipeline_bench's figures (--budget, --store, ...) leaves out the
# interface's, which ui_bench would refuse to take it for.
for argument in "$@"; do
  [ "$argument" = --quick ] || exit 0
done
./build/release/bench/ui_bench "$@"
