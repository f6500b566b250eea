#!/usr/bin/env bash
# Runs one fuzz program repeatably: a fixed number of inputs with a fixed seed, starting
# from its kept corpus only, which it reads and never writes. libFuzzer writes the inputs it
# finds into the first corpus folder it is given: that is a fresh, empty one in the work
# folder, and the kept corpus comes after it. A dictionary beside the corpus folder
# (<corpus>.dict) lends the mutations the format's words. Inputs found and any crashing
# input stay in the work folder. Fails on a crash, a sanitizer report, a leak, a time-out, a
# memory overrun or a failed check of the program.
# Usage: run-fuzzer.sh <program> <corpus folder> <work folder> <runs> <max_len> [<flag>...]
# (further libFuzzer flags).
set -euo pipefail
program=$1 corpus=$2 work=$3 runs=$4 max_len=$5
shift 5

rm -rf "$work"
mkdir -p "$work/found" "$work/artifacts"
dictionary=()
if [ -f "$corpus.dict" ]; then
  ln -s "$corpus.dict" "$work/words.dict"
  dictionary=(-dict=words.dict)
fi
# Heap and stack addresses reach the compares that steer the mutations, so they must be the
# same from run to run: addresses are not randomised, and the stack, which starts with the
# program's name, arguments and environment, holds the same ones wherever the project
# lies (the program, the corpus and the work folder by short names, an environment of a
# fixed path and the sanitizers' options that the test sets).
ln -s "$program" "$work/program"
ln -s "$corpus" "$work/kept"
# The program's home: on a memory file system where there is one, as the store syncs every
# file it writes, which on a disk costs far more than the parsing. Its name is fixed for
# the work folder; what an earlier run left there is removed first.
root=$work
[ -w /dev/shm ] && root=/dev/shm
home="$root/orvane-fuzz-$(printf '%s' "$work" | md5sum | cut -c1-16)"
rm -rf "$home"
trap 'rm -rf "$home"' EXIT
fixed_addresses=()
setarch -R true 2>/dev/null && fixed_addresses=(setarch -R)
# Nothing that depends on the clock: the found inputs are not read back every second
# (-reload=0), the allocator is not purged every second (-purge_allocator_interval=-1), the
# time-out only fails a run, and leaks are looked for once, when the program ends, not after
# inputs, where the look stops every thread at whatever it is doing (-detect_leaks=0).
# Standard output (the back end's log and chatter) is closed; reports go to standard error.
cd "$work"
env -i PATH=/usr/bin:/bin ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
  ORVANE_FUZZ_HOME="$home" \
  "${fixed_addresses[@]}" ./program -runs="$runs" -seed=1 -max_len="$max_len" -reload=0 \
  -purge_allocator_interval=-1 -detect_leaks=0 -rss_limit_mb=2048 -timeout=60 -close_fd_mask=1 \
  -print_final_stats=1 -artifact_prefix=artifacts/ "${dictionary[@]}" "$@" found kept
