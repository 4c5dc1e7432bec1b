#!/usr/bin/env bash
# Sets up the machine, checks the format of the C++ sources, then builds
# (warnings as errors) and runs every test twice: a plain build, and a build
# under AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs="$(nproc)"
passed=0
summary="$(mktemp)"
scratch="$(mktemp -d)"
# Some tests run the helper as an unprivileged user, who must be able to read
# the suppressions even when this checkout lies in a private folder.
lsan_supp="$(mktemp /tmp/orv-lsan.XXXXXX)"
cp scripts/lsan.supp "$lsan_supp"
chmod 644 "$lsan_supp"
trap 'rm -rf "$scratch" "$summary" "$lsan_supp"' EXIT
# The tests' temporary folder (TMPDIR): what a test leaves behind, even one
# killed at its timeout, goes with the scratch folder. Tests that drop to an
# unprivileged user must reach it, as they reach /tmp.
chmod 755 "$scratch"
mkdir -m 1777 "$scratch/tmp"
stage() {
  local dir="$1"; shift
  echo "=== stage: $dir"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  TMPDIR="$scratch/tmp" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 |
    tee "$summary"
  # ctest's own summary: "100% tests passed, 0 tests failed out of N"
  passed=$((passed + $(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$summary")))
}

echo "=== stage: format"
find Readiness Source bench cef cefclient compat macos shared tests tools \
  -name '*.cc' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror

stage build -DORV_WERROR=ON
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
LSAN_OPTIONS="suppressions=$lsan_supp:print_suppressions=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  stage build-asan -DORV_SANITIZE=ON -DORV_BENCHMARKS=OFF -DORV_WERROR=ON

# Third stage: the libFuzzer targets, built with clang, each run for a bounded
# time from its seed corpus. New inputs go to a scratch folder, not the tree;
# a failing input is kept in build-fuzz/.
fuzz_seconds="${ORV_FUZZ_SECONDS:-60}"
echo "=== stage: build-fuzz"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORV_SANITIZE=ON -DORV_BENCHMARKS=OFF -DORV_FUZZ=ON -DORV_WERROR=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz -j "$jobs" --target config_fuzzer escape_string_fuzzer
for target in config:config_fuzzer escape:escape_string_fuzzer; do
  corpus="${target%%:*}"
  fuzzer="${target#*:}"
  mkdir -p "$scratch/$corpus"
  echo "=== fuzz: $fuzzer for ${fuzz_seconds}s"
  ASAN_OPTIONS="detect_leaks=1" \
  LSAN_OPTIONS="suppressions=$lsan_supp:print_suppressions=0" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "build-fuzz/tests/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/" \
      "$scratch/$corpus" "tests/fuzz/corpus/$corpus" 2>&1 | tail -n 20
  passed=$((passed + 1))
done

# Every stage above stops the script on its first failure, so reaching here
# means nothing failed.
echo "tests: $passed passed, 0 failed"
