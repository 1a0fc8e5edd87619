#!/usr/bin/env bash
# The benchmark: builds the release configuration, generates board
# directories of 1,000, 100,000 and 1,000,000 boards, runs kestran, the
# floor and kestran-rtm alternately on each, then kestran-check -q on the
# list kestran has just written (the nightly guard's case), and prints a
# table beside the targets. Data goes to build/bench-data (about 1.3 GB for the largest
# size; generated once and reused while the generator is unchanged).
#
# Settings through the environment:
#   BENCH_SIZES        board counts              (default "1000 100000 1000000")
#   BENCH_RUNS         runs of each program       (default 5, 3 from 1,000,000)
#   BENCH_NODES        nodes the boards are split over   (default 4)
#   BENCH_SEED         generator seed             (default 20261223)
#   BENCH_STRACE_SIZE  size traced with strace    (default 1000; "" skips)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

sizes=${BENCH_SIZES:-1000 100000 1000000}
nodes=${BENCH_NODES:-4}
seed=${BENCH_SEED:-20261223}
strace_size=${BENCH_STRACE_SIZE-1000}
data=$root/build/bench-data
bin=$root/build/release/bin
started=$SECONDS

runs_for() {
  if [ -n "${BENCH_RUNS:-}" ]; then echo "$BENCH_RUNS"
  elif [ "$1" -ge 1000000 ]; then echo 3
  else echo 5
  fi
}

# strace and GNU time are measuring tools only; install them when missing.
missing=()
command -v strace >/dev/null || missing+=(strace)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ]; then
  echo "== installing ${missing[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
have_strace=0; command -v strace >/dev/null && have_strace=1
have_time=0; [ -x /usr/bin/time ] && have_time=1

echo "== release build"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
for program in kestran kestran-rtm kestran-check floor boardgen walltime; do
  [ -x "$bin/$program" ] || { echo "missing $bin/$program" >&2; exit 1; }
done
mkdir -p "$data"

median() { sort -n | awk '{v[NR] = $1} END {
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Generates the boards of one size unless they are there from an earlier
# run with the same generator and arguments.
generate() {
  local size=$1 dir=$data/boards-$1
  local stamp
  stamp="$size $nodes $seed $(md5sum < bench/boardgen.cpp)"
  if [ ! -f "$dir.stamp" ] || [ "$(cat "$dir.stamp")" != "$stamp" ]; then
    rm -rf "$dir" "$dir.stamp"
    "$bin/boardgen" "$dir" "$size" "$nodes" "$seed" > "$dir.inputs"
    echo "$stamp" > "$dir.stamp"
  fi
}

# Traces one run and attributes its calls. Prints: all calls; reopens of
# kestran.lst (its openings after the first); calls on the list file per
# reopen (on its descriptor or naming it, counted from each reopen to the
# next); all calls that do not touch an input file, per reopen; reads of
# the input files; those reads per 512 input bytes.
trace_figures() {
  local log=$1 input_bytes=$2
  awk -v bytes="$input_bytes" '
    { sub(/^[0-9]+ +/, "") }
    /^\+\+\+|^---|resumed>/ { next }
    { total++ }
    {
      call = $0; sub(/\(.*/, "", call)
      args = $0; sub(/^[^(]*\(/, "", args)
      ret = $0; sub(/.*= /, "", ret); sub(/ .*/, "", ret)
      fd = args; sub(/,.*/, "", fd); sub(/\).*/, "", fd)
    }
    call == "openat" && args ~ /"kestran\.lst"/ && ret + 0 >= 0 {
      list = ret; opens++
      if (opens > 1) listCalls += pending + 1
      pending = 0; next
    }
    list != "" && fd == list {
      if (opens > 1) listCalls++
      if (call == "close") list = ""
      next
    }
    args ~ /"kestran\.lst"/ { pending++; next }
    (call == "openat" || call == "openat2") && ret + 0 >= 0 { input[ret] = 1; inputCalls++; next }
    fd in input {
      inputCalls++
      if (call == "read" || call == "pread64") reads++
      if (call == "close") delete input[fd]
    }
    END {
      reopens = opens - 1
      perReopen = 0; otherPerReopen = 0
      if (reopens > 0) {
        perReopen = listCalls / reopens
        otherPerReopen = (total - inputCalls) / reopens
      }
      printf "%d %d %.3f %.3f %d %.3f\n", total, reopens, perReopen,
        otherPerReopen, reads, reads / (bytes / 512)
    }' "$log"
}

declare -A k_med f_med r_med c_med c_rss c_opens in_mb rss
for size in $sizes; do
  generate "$size"
  dir=$data/boards-$size
  mapfile -t inputs < "$dir.inputs"
  input_bytes=0
  for name in "${inputs[@]}"; do
    input_bytes=$((input_bytes + $(stat -c %s "$dir/$name")))
  done
  in_mb[$size]=$(awk -v b="$input_bytes" 'BEGIN {printf "%.1f", b / 1e6}')
  runs=$(runs_for "$size")
  echo "== $size boards: ${in_mb[$size]} MB of input, $runs runs each"

  # The reference run: its list and screen are what the floor writes, and
  # /usr/bin/time -v gives its peak resident set.
  ref=$data/ref-$size
  if [ "$have_time" = 1 ]; then
    (cd "$dir" && /usr/bin/time -v -o "$ref.time" "$bin/kestran" > "$ref.screen")
    rss[$size]=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$ref.time")
  else
    # The same kernel figure, from wait4.
    read -r _ "rss[$size]" _ < <(cd "$dir" && "$bin/walltime" "$bin/kestran")
    (cd "$dir" && "$bin/kestran" > "$ref.screen")
  fi
  mv "$dir/kestran.lst" "$ref.lst"

  k=(); f=(); r=(); c=()
  for ((run = 1; run <= runs; run++)); do
    read -r ns _ _ < <(cd "$dir" && "$bin/walltime" "$bin/kestran")
    cmp -s "$dir/kestran.lst" "$ref.lst" || echo "   kestran's list differs in run $run" >&2
    k+=("$ns")
    # Tonight's list against the same list there now: nothing to report.
    read -r ns check_rss status < <(cd "$dir" && "$bin/walltime" "$bin/kestran-check" -q)
    [ "$status" = 0 ] || echo "   kestran-check exits $status in run $run" >&2
    c+=("$ns"); c_rss[$size]=$check_rss
    read -r ns _ _ < <(cd "$dir" && "$bin/walltime" "$bin/floor" \
      "$ref.lst" "$ref.screen" "$ref.report" "${inputs[@]}")
    cmp -s "$dir/kestran.lst" "$ref.lst" || echo "   the floor's list differs in run $run" >&2
    read -r untimed stretches _ < "$ref.report"
    f+=("$((ns - untimed))")
    read -r ns _ _ < <(cd "$dir" && "$bin/walltime" "$bin/kestran-rtm")
    cmp -s "$dir/kestran.lst" "$ref.lst" || echo "   kestran-rtm's list differs in run $run" >&2
    r+=("$ns")
  done
  expected=$((size * 5 + 1))
  [ "$stretches" = "$expected" ] ||
    echo "   note: the list has $stretches stretches between reopens, $expected expected" >&2
  k_med[$size]=$(printf '%s\n' "${k[@]}" | median)
  f_med[$size]=$(printf '%s\n' "${f[@]}" | median)
  r_med[$size]=$(printf '%s\n' "${r[@]}" | median)
  c_med[$size]=$(printf '%s\n' "${c[@]}" | median)
  printf '   kestran %s\n   floor   %s\n   rtm     %s\n   check   %s  (ns)\n' \
    "${k[*]}" "${f[*]}" "${r[*]}" "${c[*]}"

  if [ "$size" = "$strace_size" ] && [ "$have_strace" = 1 ]; then
    for program in kestran floor; do
      args=()
      [ "$program" = floor ] && args=("$ref.lst" "$ref.screen" "$ref.report" "${inputs[@]}")
      (cd "$dir" && strace -f -qq -o "$data/strace-$program.log" \
        "$bin/$program" "${args[@]}" > /dev/null)
      (cd "$dir" && strace -c -f -o "$data/strace-$program.summary" \
        "$bin/$program" "${args[@]}" > /dev/null)
      printf -v "trace_$program" '%s' \
        "$(trace_figures "$data/strace-$program.log" "$input_bytes")"
    done
    # The check's openings of each input of the board: one each is the
    # target (the list is there, as kestran's last run left it).
    cp "$ref.lst" "$dir/kestran.lst"
    (cd "$dir" && strace -f -qq -e trace=openat,openat2 -o "$data/strace-check.log" \
      "$bin/kestran-check" -q)
    c_opens[$size]=$(awk '/= [0-9]+$/ && match($0, /"[^"]*"/) {
        name = substr($0, RSTART + 1, RLENGTH - 2)
        if (name !~ /^\// && name != ".") opened[name]++
      }
      END { most = 0; for (n in opened) if (opened[n] > most) most = opened[n]; print most }' \
      "$data/strace-check.log")
  fi
  rm -f "$dir/kestran.lst"
done

echo
echo "== results (medians of one session; MB = 10^6 bytes; RSS from /usr/bin/time -v)"
base_rss=""
for size in $sizes; do [ -z "$base_rss" ] && base_rss=${rss[$size]}; done
printf '%-8s %8s %9s %9s %6s %6s %7s %8s %6s %9s %6s %5s\n' boards "input MB" \
  "kestran s" "floor s" ratio "<=1.25" "MB/s" "RSS KiB" "+1MiB" "rtm s" "rtm/k" "+-5%"
for size in $sizes; do
  awk -v n="$size" -v mb="${in_mb[$size]}" -v k="${k_med[$size]}" \
    -v f="${f_med[$size]}" -v r="${r_med[$size]}" -v rss="${rss[$size]}" \
    -v base="$base_rss" 'BEGIN {
      ratio = k / f; rtm = r / k
      tv = n >= 100000 ? (ratio <= 1.25 ? "ok" : "MISS") : "-"
      mv = (rss - base <= 1024) ? "ok" : "MISS"
      rv = (rtm >= 0.95 && rtm <= 1.05) ? "ok" : "MISS"
      printf "%-8d %8.1f %9.4f %9.4f %6.3f %6s %7.1f %8s %6s %9.4f %6.3f %5s\n",
        n, mb, k / 1e9, f / 1e9, ratio, tv, mb / (k / 1e9), rss, mv,
        r / 1e9, rtm, rv
    }'
done
echo
echo "== kestran-check -q with tonight's list in place (medians; target <= 0.12 of kestran's run from 100,000 boards)"
printf '%-8s %9s %9s %6s %8s\n' boards "check s" "check/k" "<=0.12" "RSS KiB"
for size in $sizes; do
  awk -v n="$size" -v c="${c_med[$size]}" -v k="${k_med[$size]}" \
    -v rss="${c_rss[$size]}" 'BEGIN {
      ratio = c / k
      tv = n >= 100000 ? (ratio <= 0.12 ? "ok" : "MISS") : "-"
      printf "%-8d %9.4f %9.3f %6s %8s\n", n, c / 1e9, ratio, tv, rss
    }'
done
if [ -n "${c_opens[$strace_size]:-}" ]; then
  echo "   the check's openings of its most opened input, $strace_size boards: ${c_opens[$strace_size]} (target 1)"
fi
if [ -n "${trace_kestran:-}" ]; then
  echo
  echo "== system calls, $strace_size boards (strace -f; summaries in $data/strace-*.summary)"
  printf '%-8s %10s %8s %12s %13s %8s %11s\n' program "all calls" reopens \
    "list/reopen" "other/reopen" reads "reads/512B"
  for program in kestran floor; do
    var=trace_$program
    read -r total reopens per_line other reads per_block <<< "${!var}"
    printf '%-8s %10s %8s %12s %13s %8s %11s\n' "$program" "$total" \
      "$reopens" "$per_line" "$other" "$reads" "$per_block"
  done
  echo "   list/reopen: calls on kestran.lst from one reopen to the next (target <= 4)"
  echo "   other/reopen: every call not on an input file, per reopen"
  echo "   reads/512B: target 1 (each file adds the one read that finds its end)"
fi
echo
echo "== $((SECONDS - started)) s in all"
