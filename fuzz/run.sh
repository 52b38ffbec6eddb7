#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build directory, writes the
# seed corpus with the program's own writers, and runs every target (or the
# ones named) for a bounded time, a few at once.
#
# Usage: fuzz/run.sh [SECONDS_PER_TARGET=60] [PARALLEL_JOBS=3] [TARGET...]
# Environment: FUZZ_BUILD_DIR (default build-fuzz in the source tree),
# FUZZ_BUILD_JOBS (compile jobs, default 3), CC/CXX (default clang-14),
# FUZZ_NO_BUILD=1 (run what is built).
#
# Kept in the build directory: fuzz-corpus/<Target>/ (grows from run to
# run), fuzz-crashes/<Target>/ (every finding's input), fuzz-logs/<Target>.log
# and fuzz-logs/summary.md (duration, executions, corpus size, findings).
set -euo pipefail

seconds=${1:-60}
jobs=${2:-3}
shift $(( $# < 2 ? $# : 2 ))

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
bin=$build/bin

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in "$root"/fuzz/*Fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  "$root/scripts/install-deps.sh" clang-14 libclang-rt-14-dev
  CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAMORIN_FUZZ=ON -DTESSAMORIN_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-3}" --target make_fuzz_seeds "${targets[@]}"
fi

seeds=$build/fuzz-seeds
rm -rf "$seeds"
"$bin/make_fuzz_seeds" "$seeds"
mkdir -p "$seeds/FrameTemplatesFuzz"
cp "$root/resources/Tessamorin.img" "$seeds/FrameTemplatesFuzz/shipped.img"

# Inputs large enough for what the reader looks at: in a TIFF with the
# orientation block the first tile starts at 64 KB.
max_len_of() {
  case $1 in
    *Tiff*) echo 131072 ;;
    *) echo 8192 ;;
  esac
}

logs=$build/fuzz-logs
mkdir -p "$logs"
touch "$logs/.started"  # findings of this run are the crash files newer than it

run_one() {
  local t=$1
  local corpus=$build/fuzz-corpus/$t crashes=$build/fuzz-crashes/$t
  mkdir -p "$corpus" "$crashes" "$seeds/$t"
  local start=$SECONDS status=0
  "$bin/$t" "$corpus" "$seeds/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -max_len="$(max_len_of "$t")" -print_final_stats=1 -artifact_prefix="$crashes/" \
    >"$logs/$t.log" 2>&1 || status=$?
  echo "$t $status $((SECONDS - start))" >"$logs/$t.status"
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzzing $t for ${seconds}s"
  run_one "$t" &
done
wait

summary=$logs/summary.md
{
  echo "| target | seconds | executions | corpus files | findings |"
  echo "| --- | ---: | ---: | ---: | --- |"
  for t in "${targets[@]}"; do
    read -r _ status took <"$logs/$t.status"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
    corpus=$(find "$build/fuzz-corpus/$t" -type f | wc -l)
    found=$(find "$build/fuzz-crashes/$t" -type f -newer "$logs/.started" | wc -l)
    if [ "$status" = 0 ] && [ "$found" = 0 ]; then findings=none; else findings="exit $status, $found file(s) in fuzz-crashes/$t"; fi
    echo "| $t | $took | ${execs:-?} | $corpus | $findings |"
  done
} >"$summary"
cat "$summary"
