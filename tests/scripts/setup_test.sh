#!/usr/bin/env bash
# scripts/setup.sh with every package missing, run as a user with sudo and as
# root, with stand-ins for id, sudo (which, as Debian's sudo does, starts its
# command with a reset environment), dpkg-query and apt-get: both apt-get
# runs see the non-interactive front end, a user's through sudo, root's
# without it.
#
#   tests/scripts/setup_test.sh SETUP_SCRIPT WORK_DIR
set -euo pipefail
setup=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work/stand-ins"
work=$(cd "$work" && pwd)
log=$work/calls.log
failures=0
fail() { echo "setup_test: $*" >&2; failures=$((failures + 1)); }

stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/stand-ins/$1"
  chmod +x "$work/stand-ins/$1"
}
# The stand-ins expand their own arguments and environment when they run.
# shellcheck disable=SC2016
stand_in id 'echo "${SETUP_TEST_UID:-1000}"'
# shellcheck disable=SC2016
stand_in sudo "echo sudo >>'$log'; exec env -i PATH=\"\$PATH\" \"\$@\""
stand_in dpkg-query 'exit 1'
# shellcheck disable=SC2016
stand_in apt-get "echo \"apt-get \$1 \${DEBIAN_FRONTEND:-interactive}\" >>'$log'"

for uid in 1000 0; do
  rm -f "$log"
  env -u DEBIAN_FRONTEND SETUP_TEST_UID=$uid PATH="$work/stand-ins:$PATH" bash "$setup" >/dev/null 2>&1 ||
    fail "uid $uid: setup.sh failed"
  calls=$(cat "$log" 2>/dev/null || true)
  if [ "$uid" -eq 0 ]; then want=$'apt-get update noninteractive\napt-get install noninteractive'
  else want=$'sudo\napt-get update noninteractive\nsudo\napt-get install noninteractive'; fi
  [ "$calls" = "$want" ] || fail "uid $uid: the calls were"$'\n'"$calls"$'\n'"not"$'\n'"$want"
done

[ "$failures" -eq 0 ] || exit 1
echo "setup_test: apt-get runs non-interactive, through sudo as well"
