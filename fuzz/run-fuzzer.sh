#!/usr/bin/env bash
# Runs one fuzz program repeatably: a fixed number of inputs with a fixed seed, starting
# from a fresh copy of its corpus, so that nothing is written into the repository.
# A dictionary beside the corpus folder (<corpus>.dict) lends the mutations the format's
# words. Inputs found and any crashing input stay in the work folder. Fails on a crash, a
# sanitizer report, a time-out, a memory overrun or a failed check of the program.
# Usage: run-fuzzer.sh <program> <corpus folder> <work folder> <runs> <max_len> [<flag>...]
# (further libFuzzer flags).
set -euo pipefail
program=$1 corpus=$2 work=$3 runs=$4 max_len=$5
shift 5

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp -R "$corpus/." "$work/corpus/"
dictionary=()
[ -f "$corpus.dict" ] && dictionary=(-dict="$corpus.dict")
# The program's home: on a memory file system where there is one, as the store syncs every
# file it writes, which on a disk costs far more than the parsing. Its name is fixed for
# the work folder and addresses are not randomised, as paths and addresses reach the
# compares that steer the mutations: the readers' runs then repeat exactly (those that
# drive the control layer still differ a little from run to run in what they explore).
root=$work
[ -w /dev/shm ] && root=/dev/shm
home="$root/orvane-fuzz-$(printf '%s' "$work" | md5sum | cut -c1-16)"
rm -rf "$home"
trap 'rm -rf "$home"' EXIT
fixed_addresses=()
setarch -R true 2>/dev/null && fixed_addresses=(setarch -R)
# Standard output (the back end's log and chatter) is closed; reports go to standard error.
ORVANE_FUZZ_HOME="$home" "${fixed_addresses[@]}" "$program" -runs="$runs" -seed=1 -max_len="$max_len" \
  -rss_limit_mb=2048 -timeout=60 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "${dictionary[@]}" "$@" "$work/corpus"
