#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test configuration (benchmarks included, not
# run) and the fuzz configuration, runs every fuzz target briefly on its seed corpus, writes the
# soak's hash logs with the fuzz build's program, then runs every test (the soak's verify of
# those logs among them), the threaded suites also under ThreadSanitizer. Exits non-zero on any
# failure.
# Every run ends with a table of its phases and the seconds each took.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-5}
scratch=$(mktemp -d)

phase_names=()
phase_seconds=()
run_start=$(date +%s.%N)

seconds_since() {
  awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - start }'
}

# phase NAME COMMAND...: runs the command as one row of the time table.
phase() {
  local name=$1
  shift
  local start
  start=$(date +%s.%N)
  local status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    name="$name (failed)"
  fi
  phase_names+=("$name")
  phase_seconds+=("$(seconds_since "$start")")
  return "$status"
}

cache_dir() {
  sed -n 's/^MORVANE_CCACHE_DIR:INTERNAL=//p' build/test/CMakeCache.txt 2>/dev/null || true
}

# What the compiler cache answered during this run.
cache_summary() {
  local dir
  dir=$(cache_dir)
  if [ -z "$dir" ] || ! command -v ccache >/dev/null; then
    return 0
  fi
  CCACHE_DIR="$dir" ccache --print-stats 2>/dev/null | awk '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
    $1 == "cache_miss" { misses += $2 }
    END { printf "compiler cache: %d hits, %d misses\n", hits, misses }'
}

# How many GoogleTest cases ran, from the suites' XML results.
test_count() {
  local results=build/test/test-results
  [ -d "$results" ] || return 0
  local cases suites skipped
  cases=$(cat "$results"/*.xml 2>/dev/null | grep -c '<testcase ' || true)
  skipped=$(cat "$results"/*.xml 2>/dev/null | grep -c '<skipped' || true)
  suites=$(find "$results" -name '*.xml' | wc -l)
  echo "GoogleTest cases run: $cases ($skipped skipped) in $suites suite processes"
}

print_table() {
  echo
  cache_summary
  test_count
  printf '%-34s %9s\n' "phase" "seconds"
  local i
  for i in "${!phase_names[@]}"; do
    printf '%-34s %9s\n' "${phase_names[$i]}" "${phase_seconds[$i]}"
  done
  printf '%-34s %9s\n' "total" "$(seconds_since "$run_start")"
}

finish() {
  local status=$?
  # The table is printed whatever failed, so nothing in it may end the run early.
  set +e
  rm -rf "$scratch"
  print_table
  exit "$status"
}
trap finish EXIT

# One fuzz target for fuzz_seconds on a copy of its seed corpus, with its dictionary where it has
# one; its log is kept on failure.
fuzz_one() {
  local target=$1 name corpus dict work options=()
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  dict="fuzz/dict/${name#fuzz_}.dict"
  work="$scratch/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  [ -f "$dict" ] && options+=(-dict="$dict")
  if ! "$target" "${options[@]}" -max_total_time="$fuzz_seconds" -artifact_prefix="$scratch/$name-" \
      "$work" >"$scratch/$name.log" 2>&1; then
    touch "$scratch/$name.failed"
  fi
}

# Every target runs its full time; as many run at once as there are cores.
fuzz_all() {
  local target name running=0 failed=0
  for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    echo "fuzzing $(basename "$target") for ${fuzz_seconds}s"
    fuzz_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  wait || true
  for target in build/fuzz/fuzz/fuzz_*; do
    name=$(basename "$target")
    if [ -e "$scratch/$name.failed" ]; then
      tail -n 60 "$scratch/$name.log"
      echo "fuzz target $name failed"
      failed=1
    fi
  done
  return "$failed"
}

# The suites with threads also run under ThreadSanitizer (death tests fork, so they stay out).
tsan_suites=(platform/platform_tests core/core_tests media/media_tests app_base/app_base_tests app/app_tests)
tsan_tests() {
  local suite
  for suite in "${tsan_suites[@]}"; do
    echo "ThreadSanitizer: $suite"
    TSAN_OPTIONS="halt_on_error=1" "build/tsan/tests/$suite" --gtest_filter='-*DeathTest*' \
      --gtest_brief=1 || return 1
  done
}

# The lockstep soak's CI list played by the fuzz configuration's program (clang, -O2) into hash
# logs; a test of the test configuration (gcc, sanitizers) plays the same list against them.
# The manifest names the writing program, which answers the verify's breakdown at a mismatch.
soak_logs=build/soak-logs
soak_write() {
  rm -rf "$soak_logs"
  build/fuzz/game/main/morvane --soak game/devtools/scripts/soak/ci.list "$soak_logs" || return 1
  echo "program $PWD/build/fuzz/game/main/morvane" >"$soak_logs/manifest"
}

# GL tests need a display: every test runs under a virtual X server.
all_tests() {
  rm -rf build/test/test-results
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset test -j "$jobs"
}

phase "install check" tools/install-deps.sh

phase "configure test" cmake --preset test
# Counted from here: the table's hits and misses are this run's.
if command -v ccache >/dev/null && [ -n "$(cache_dir)" ]; then
  CCACHE_DIR="$(cache_dir)" ccache --zero-stats >/dev/null
fi
phase "build test" cmake --build --preset test -j "$jobs"

phase "configure fuzz" cmake --preset fuzz
phase "build fuzz" cmake --build --preset fuzz -j "$jobs"

phase "configure tsan" cmake --preset tsan
phase "build tsan" cmake --build --preset tsan -j "$jobs" --target "${tsan_suites[@]##*/}"
phase "ThreadSanitizer suites" tsan_tests

phase "fuzz runs (${fuzz_seconds}s a target, $jobs at once)" fuzz_all

phase "soak logs (fuzz build)" soak_write

phase "tests" all_tests
