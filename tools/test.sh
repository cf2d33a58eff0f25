#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test configuration (benchmarks included, not
# run) and the fuzz configuration, runs every fuzz target briefly on its seed corpus, then runs
# every test, the threaded suites also under ThreadSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-5}

tools/install-deps.sh

cmake --preset test
cmake --build --preset test -j "$jobs"

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"

# The suites with threads also run under ThreadSanitizer (death tests fork, so they stay out).
tsan_suites=(platform/platform_tests core/core_tests media/media_tests app_base/app_base_tests app/app_tests)
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target "${tsan_suites[@]##*/}"
for suite in "${tsan_suites[@]}"; do
  echo "ThreadSanitizer: $suite"
  TSAN_OPTIONS="halt_on_error=1" "build/tsan/tests/$suite" --gtest_filter='-*DeathTest*' \
    --gtest_brief=1
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  work="$scratch/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "fuzzing $name for ${fuzz_seconds}s"
  if ! "$target" -max_total_time="$fuzz_seconds" -artifact_prefix="$scratch/$name-" "$work" \
      >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    echo "fuzz target $name failed"
    exit 1
  fi
done

# GL tests need a display: every test runs under a virtual X server.
xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --preset test -j "$jobs"
