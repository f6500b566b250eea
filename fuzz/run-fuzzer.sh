#!/usr/bin/env bash
# Runs one fuzz program repeatably: a fixed number of inputs with a fixed seed, starting
# from a fresh copy of its corpus, so that nothing is written into the repository.
# A dictionary beside the corpus folder (<corpus>.dict) lends the mutations the format's
# words. Inputs found and any crashing input stay in the work folder. Fails on a crash, a
# sanitizer report, a time-out, a memory overrun or a failed check of the program.
# Usage: run-fuzzer.sh <program> <corpus folder> <work folder> <runs> <max_len>
set -euo pipefail
program=$1 corpus=$2 work=$3 runs=$4 max_len=$5

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp -R "$corpus/." "$work/corpus/"
dictionary=()
[ -f "$corpus.dict" ] && dictionary=(-dict="$corpus.dict")
# The program makes its home under TMPDIR: on a memory file system where there is one, as
# the store syncs every file it writes, which on a disk costs far more than the parsing.
root=$work
[ -w /dev/shm ] && root=/dev/shm
homes=$(mktemp -d "$root/orvane-fuzz.XXXXXX")
trap 'rm -rf "$homes"' EXIT
# Standard output (the back end's log and chatter) is closed; reports go to standard error.
TMPDIR="$homes" "$program" -runs="$runs" -seed=1 -max_len="$max_len" -rss_limit_mb=2048 -timeout=60 \
  -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dictionary[@]}" "$work/corpus"
