#!/usr/bin/env bash
# Sets up and builds, then runs the helper as a CEF renderer under orv-host,
# the stand-in for the browser application, with a short demo scenario. The
# transcript on stdout shows, one JSON object per line, what the renderer did.
# Then the browser stand-in ORVTessary drives the off-screen view with a short
# scenario of its own, with a transcript of the same kind, a drag out of
# the page and a drop into it, and a root window's two-step close.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target orv-host orv_helper orv_tessary
demo=tools/orv-host/demo
# The browser application saves readiness results in auditsummary beside its
# bundle; one saved result gives the page's getSavedReadiness something to show.
mkdir -p build/auditsummary
cp "$demo/saved-readiness.json" build/auditsummary/
echo "=== ORVTessary Helper under orv-host: $demo/demo.jsonl" >&2
build/tools/orv-host/orv-host --answer-config "$(cat "$demo/config.json")" "$demo/demo.jsonl"
view=tools/orv-tessary/demo/view.jsonl
echo "=== the off-screen view under ORVTessary: $view" >&2
build/ORVTessary.app/Contents/MacOS/ORVTessary "$view"
drag=tools/orv-tessary/demo/drag.jsonl
drop_folder="$(mktemp -d)"
trap 'rm -rf "$drop_folder"' EXIT
sed -e "s|@DROP_FOLDER@|$drop_folder|g" -e "s|@DEMO@|$root/tools/orv-tessary/demo|g" \
  "$drag" > "$drop_folder/drag.jsonl"
echo "=== drag and drop of the off-screen view under ORVTessary: $drag" >&2
build/ORVTessary.app/Contents/MacOS/ORVTessary "$drop_folder/drag.jsonl"
echo "=== the promised file written into $drop_folder:" >&2
cat "$drop_folder/score-report.pdf" >&2
window=tools/orv-tessary/demo/window.jsonl
echo "=== a root window's two-step close under ORVTessary: $window" >&2
build/ORVTessary.app/Contents/MacOS/ORVTessary "$window"
