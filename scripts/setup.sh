#!/usr/bin/env bash
# Installs every Debian package the suite, its tests, its benchmarks and its
# scripts need: every outside command they call comes from a package listed
# here (screenshots are written as PNG by the suite's own xwdpicture, so no
# picture converter is needed). Safe to run again: packages already present
# are left alone.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev libxcb1-dev
  fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei
  liblzo2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libmodbus-dev socat python3 python3-pymodbus python3-serial python3-serial-asyncio
  # ss: whether something already listens on the Modbus TCP port (README).
  iproute2
  clang libclang-rt-14-dev
  mold
  # Xvfb, xwd (x11-apps), xdotool, xclip (reads the clipboard); pdftoppm and
  # pdftotext read printed pages;
  # /usr/bin/time measures build steps (scripts/stepcost.sh).
  xvfb x11-apps x11-utils xdotool xclip poppler-utils time
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The front end is set on apt-get's own command line: sudo starts it with a
# reset environment (env_reset), which drops an exported variable.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [ "$(id -u)" -ne 0 ]; then apt=(sudo "${apt[@]}"); fi
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
