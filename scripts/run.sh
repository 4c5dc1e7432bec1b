#!/usr/bin/env bash
# Sets up, builds, and shows the bundle layout the build produces.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
find build/ORVTessary.app -print
