#!/usr/bin/env bash
# scripts/run.sh's emulator start, in a copy of the script whose set-up,
# cmake and Orvix are stand-ins that log how they were called: an object
# file named relative to the caller's folder reaches the emulator as that
# file, and a missing one ends the script with a message naming it and
# status 1, before anything is built or started.
#
#   tests/scripts/runscript_test.sh RUN_SCRIPT WORK_DIR
set -euo pipefail
run_script=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
failures=0
fail() { echo "runscript_test: $*" >&2; failures=$((failures + 1)); }

# The clone: scripts/run.sh and its stand-ins; the caller's folder beside it.
clone=$work/clone
log=$work/calls.log
mkdir -p "$clone/scripts" "$clone/build/bin" "$work/stand-ins" "$work/caller/plant"
cp "$run_script" "$clone/scripts/run.sh"
printf '#!/usr/bin/env bash\necho "setup" >>%q\n' "$log" >"$clone/scripts/setup.sh"
# The stand-ins expand their own arguments and folder when they run.
# shellcheck disable=SC2016
printf '#!/usr/bin/env bash\necho "cmake $*" >>%q\n' "$log" >"$work/stand-ins/cmake"
# shellcheck disable=SC2016
printf '#!/usr/bin/env bash\necho "Orvix in $PWD: $*" >>%q\n' "$log" >"$clone/build/bin/Orvix"
chmod +x "$work/stand-ins/cmake" "$clone/build/bin/Orvix"
echo object >"$work/caller/plant/first.qob"

# Runs scripts/run.sh from the caller's folder; sets status, out and calls.
run() {
  rm -f "$log"
  status=0
  out=$(cd "$work/caller" && PATH="$work/stand-ins:$PATH" bash "$clone/scripts/run.sh" "$@" 2>&1) || status=$?
  calls=$(cat "$log" 2>/dev/null || true)
}

# Each case: the arguments | the status | text the output holds ("" none) |
# the emulator's line in the log ("" when it must not start).
cases=(
  "emulate plant/first.qob|0||Orvix in $clone/build/bin: -ma -c0 -b4 -f$work/caller/plant/first.qob"
  "emulate ./plant/../plant/first.qob -s3|0||Orvix in $clone/build/bin: -ma -c0 -b4 -s3 -f$work/caller/plant/first.qob"
  "emulate $work/caller/plant/first.qob|0||Orvix in $clone/build/bin: -ma -c0 -b4 -f$work/caller/plant/first.qob"
  "emulate first.qob|1|cannot read the object file $work/caller/first.qob|"
  "emulate plant|1|cannot read the object file $work/caller/plant|"
  "emulate|1|usage: scripts/run.sh emulate OBJECT_FILE|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments want_status want_text want_emulator <<<"$entry"
  # shellcheck disable=SC2086
  run $arguments
  [ "$status" = "$want_status" ] || fail "run.sh $arguments: status $status, not $want_status (output: $out)"
  if [ -n "$want_text" ] && [[ "$out" != *"$want_text"* ]]; then
    fail "run.sh $arguments: the output does not say \"$want_text\": $out"
  fi
  if [ -n "$want_emulator" ]; then
    grep -qxF "$want_emulator" <<<"$calls" || fail "run.sh $arguments: not \"$want_emulator\" in: $calls"
  elif [ -n "$calls" ]; then
    fail "run.sh $arguments: built or started something: $calls"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "runscript_test: run.sh takes the object file from the caller's folder and stops on a missing one"
