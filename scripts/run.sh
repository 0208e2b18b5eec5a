#!/usr/bin/env bash
# Builds the release tree (programs, data files and benchmarks) into build/bin
# and starts the suite from that program directory.
#   scripts/run.sh [editor arguments]
#   scripts/run.sh emulate OBJECT_FILE [emulator switches]   the emulator off-line
set -euo pipefail
# The object file is named from the caller's folder: it is found before the
# script changes to the program directory, and before any build.
if [ "${1:-}" = emulate ]; then
  if [ -z "${2:-}" ]; then
    echo "usage: scripts/run.sh emulate OBJECT_FILE [emulator switches]" >&2
    exit 1
  fi
  object=$(realpath -m -- "$2")
  if [ ! -f "$object" ] || [ ! -r "$object" ]; then
    echo "scripts/run.sh: cannot read the object file $object" >&2
    exit 1
  fi
  shift 2
fi
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHMI_TESTS=OFF
cmake --build build/release -j "$(nproc)"
cd build/bin
if [ -n "${object:-}" ]; then
  exec ./Orvix -ma -c0 -b4 "$@" -f"$object"
fi
# The editor is the suite's front door; until it is built, list what is there.
if [ -x ./Kaldor70 ]; then
  exec ./Kaldor70 "$@"
fi
echo "Program directory: $(pwd)"
ls -1
