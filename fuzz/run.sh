#!/usr/bin/env bash
# Builds the fuzz preset and runs each libFuzzer harness for a bounded time,
# starting from its seed corpus in fuzz/corpus/. Exits non-zero on any
# finding (crash, sanitizer report, violated property, leak, timeout).
#
#   fuzz/run.sh                  every harness, 60 s each
#   FUZZ_SECONDS=10 fuzz/run.sh  10 s each
#   fuzz/run.sh number settings  only those harnesses
#
# FUZZ_BUILD_DIR overrides the build directory (default build/fuzz), and
# FUZZ_TMPDIR the harnesses' scratch directory (default /dev/shm). New
# corpus entries, logs and crash artifacts go under <build>/fuzz-work/, never
# into the repository.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
# Every harness: each fuzz/NAME_fuzzer.cpp, as the build finds them.
all=()
for source in "$root"/fuzz/*_fuzzer.cpp; do
  name=${source##*/}
  all+=("${name%_fuzzer.cpp}")
done
harnesses=("$@")
if [[ ${#harnesses[@]} -eq 0 ]]; then harnesses=("${all[@]}"); fi

# Number texts are short; the other inputs are whole files.
max_len() {
  case $1 in
    number) echo 256 ;;
    *) echo 4096 ;;
  esac
}

for h in "${harnesses[@]}"; do
  if [[ ! " ${all[*]} " == *" $h "* ]]; then
    echo "unknown harness '$h' (known: ${all[*]})" >&2
    exit 2
  fi
done

# Scratch files on a memory file system when there is one: ext4 flushes a
# truncated file on close, which costs more than the harness itself.
if [[ -z ${FUZZ_TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
  FUZZ_TMPDIR=/dev/shm
fi
export TMPDIR=${FUZZ_TMPDIR:-${TMPDIR:-/tmp}}

cd "$root"
# Absolute, since the harnesses change their current directory.
mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzzers

work=$build/fuzz-work
failed=()
summary=()
for h in "${harnesses[@]}"; do
  corpus=$work/corpus/$h
  artifacts=$work/artifacts/$h
  log=$work/$h.log
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz_$h for ${seconds}s"
  status=0
  (cd "$work" && "$build/bin/fuzz_$h" "$corpus" "$root/fuzz/corpus/$h" \
    -dict="$root/fuzz/dict/$h.dict" -max_len="$(max_len "$h")" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/") >"$log" 2>&1 ||
    status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [[ $status -ne 0 ]]; then
    echo "FINDING in fuzz_$h (exit $status); log: $log"
    tail -n 40 "$log"
    failed+=("$h")
    summary+=("$h: FINDING after ${runs:-?} executions")
  else
    summary+=("$h: ${runs:-?} executions, no finding")
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -ne 0 ]]; then
  echo "findings in: ${failed[*]}" >&2
  exit 1
fi
