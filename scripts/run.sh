#!/usr/bin/env bash
# Builds the release tree (programs, data files and benchmarks) into build/bin
# and starts the suite from that program directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHMI_TESTS=OFF
cmake --build build/release -j "$(nproc)"
cd build/bin
# The emulator on a compiled project: scripts/run.sh emulate <object file> [switches].
if [ "${1:-}" = emulate ] && [ -n "${2:-}" ]; then
  object=$(realpath "$2"); shift 2
  exec ./Orvix -ma -c0 -b4 "$@" -f"$object"
fi
# The editor is the suite's front door; until it is built, list what is there.
if [ -x ./Kaldor70 ]; then
  exec ./Kaldor70 "$@"
fi
echo "Program directory: $(pwd)"
ls -1
