#!/usr/bin/env bash
# A short fuzzing run as a test: run_fuzz.sh FUZZER SECONDS [SEED_DIR]
# Fails when the fuzzer finds a crash, a leak or undefined behaviour.
set -euo pipefail
fuzzer=$1
seconds=$2
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
if [[ $# -ge 3 && -d "$3" ]]; then cp -r "$3"/. "$corpus"/; fi
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$corpus/" \
  -print_final_stats=0 "$corpus" 2>&1 | tail -n 5
