#!/usr/bin/env bash
# Makes the README's pictures in docs/images anew: builds the release
# programs (scripts/run.sh's tree, without starting anything) and follows the
# README's first project on a virtual display (scripts/xvfb_firstproject.sh),
# which writes them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHMI_TESTS=OFF
cmake --build build/release -j "$(nproc)"
artifacts=$(mktemp -d)
trap 'rm -rf "$artifacts"' EXIT
bash scripts/xvfb_firstproject.sh build/bin "$artifacts" build/bin/xwdpicture docs/images
ls -l docs/images
