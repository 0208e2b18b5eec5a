#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test (unit tests and the fuzz corpora replays).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# Paths relative to the checkout, so several checkouts share compiler cache hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHMI_SANITIZE=ON
cmake --build build/test -j "$jobs"
cd build/test
# Two tests a core: many of them, the Xvfb ones first, spend their time
# waiting on a program, a display or a pseudo-terminal rather than computing.
ctest --output-on-failure -j "$((jobs * 2))" "$@"
