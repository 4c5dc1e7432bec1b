#!/usr/bin/env bash
# Sets up and builds, then runs every benchmark of the helper's hot paths once
# (each beside its raw-library anchor, in the same run, medians of several
# repetitions in random order) and prints the table of project, anchor and
# ratio, then the growth series. Extra arguments go to Google Benchmark, e.g.
# --benchmark_filter=Emit. The build folder is $ORV_BUILD_DIR (default build).
# Exits 1 only when a benchmark fails to run; missed goals show in the table.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
build="${ORV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DORV_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target orv_bench

# The benchmarks read saved results from the folder beside their bundle: give
# them a bundle of their own in a scratch folder.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bundle="$work/ORVTessary.app/Contents/Frameworks/ORVTessary Helper.app/Contents/MacOS"
mkdir -p "$bundle"
cp "$build/bench/orv_bench" "$bundle/"

echo "=== orv_bench (Google Benchmark's own output)" >&2
"$bundle/orv_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/results.json" --benchmark_out_format=json "$@" >&2
echo "=== results" >&2
python3 scripts/bench_report.py "$work/results.json"
