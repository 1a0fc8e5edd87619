#!/usr/bin/env bash
# Inputs built to make a run slow, and how long kestran takes on them:
#   nodes  a node count of 32,767 in a directory of 20,000 other files, so
#          that every further node's answer file is missing and is looked
#          for ignoring letter case
#   nuls   a 4 GB sparse answer file of NUL bytes (4 GiB of holes)
# Each is run BENCH_RUNS times (default 3); the median is printed in
# seconds. BENCH_CASES picks some (default "nodes nuls"). KESTRAN names the program (default: the release build's).
# Data goes to BENCH_DATA (default build/bench-data)/hostile-* and is
# removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${BENCH_RUNS:-3}
cases=${BENCH_CASES:-nodes nuls}
data=${BENCH_DATA:-$root/build/bench-data}
bin=$root/build/release/bin

if [ -z "${KESTRAN:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release >/dev/null
  KESTRAN=$bin/kestran
fi
KESTRAN=$(realpath "$KESTRAN")
[ -x "$bin/walltime" ] || cmake --build --preset release --target walltime >/dev/null
mkdir -p "$data"

median() { sort -n | awk '{v[NR] = $1} END {
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Settings of a text-only list: board name, node 1's answer file, "t", the
# node count on line 15, and defaults elsewhere.
settings() {
  local answer=$1 nodes=$2 line
  for line in "Hostile BBS" "$answer" t 7 7 7 7 7 7 n a b c d "$nodes" \
      205 N 0 0 1 7; do
    printf '%s\r\n' "$line"
  done
}

time_runs() {
  local dir=$1 ns status times=()
  for ((run = 1; run <= runs; run++)); do
    rm -f "$dir/kestran.lst"
    read -r ns _ status < <(cd "$dir" && "$bin/walltime" "$KESTRAN")
    [ "$status" = 0 ] || { echo "kestran ended with status $status" >&2; exit 1; }
    times+=("$ns")
  done
  printf '%s\n' "${times[@]}" | median | awk '{printf "%.3f", $1 / 1e9}'
}

echo "program: $KESTRAN ($runs runs each, median)"
for case in $cases; do
  dir=$data/hostile-$case
  rm -rf "$dir" && mkdir -p "$dir"
  case $case in
    nodes)
      settings quest105.ans 32767 > "$dir/vazuvo.cfg"
      printf '[Ref:009] Only Board\r\n[Ref:017] x\r\n' > "$dir/quest105.ans"
      (cd "$dir" && seq -f 'other%05g.dat' 1 20000 | xargs touch)
      echo "nodes  32,767 nodes, 20,000 entries: $(time_runs "$dir") s"
      ;;
    nuls)
      settings quest105.ans 1 > "$dir/vazuvo.cfg"
      truncate -s 4G "$dir/quest105.ans"
      echo "nuls   4 GB sparse NUL answer file:  $(time_runs "$dir") s"
      ;;
    *) echo "no case $case" >&2; exit 2 ;;
  esac
  rm -rf "$dir"
done
