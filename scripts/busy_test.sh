#!/usr/bin/env bash
# The whole test command (scripts/test.sh, arguments passed on to ctest) on a
# busy machine, beside neighbours at the same priority, as other builds and
# test runs would be. BUSY_MODE chooses them:
#   loops  (the default) BUSY_PER_CORE busy loops for every core (2 unless
#          set): they take the processors but touch no memory.
#   builds a build of a scratch clone of this checkout (the sanitizer tree,
#          as scripts/test.sh makes it) with one job for every core
#          (BUSY_BUILD_JOBS to change it), without the compiler cache
#          (CCACHE_DISABLE=1), cleaned and started again over and over: it
#          competes for caches, memory bandwidth and memory as builds do.
#   both   the builds and the busy loops.
# The load average is printed at the start and at the end, with the wall
# time; the status is the test command's. The scratch clone (in BUSY_SCRATCH,
# a new temporary folder unless set) is removed at the end.
#
#   [BUSY_MODE=loops|builds|both] bash scripts/busy_test.sh [CTEST_ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${BUSY_MODE:-loops}
per_core=${BUSY_PER_CORE:-2}
cores=$(nproc)
case "$mode" in
  loops | builds | both) ;;
  *)
    echo "busy_test: BUSY_MODE is loops, builds or both, not \"$mode\"" >&2
    exit 2
    ;;
esac

neighbours=()
scratch=
stop_neighbours() {
  # Each neighbour leads a process group of its own (setsid): the group goes,
  # with the compilers a build started.
  for pid in "${neighbours[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  for pid in "${neighbours[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}
trap stop_neighbours EXIT

what=
if [ "$mode" != loops ]; then
  jobs=${BUSY_BUILD_JOBS:-$cores}
  scratch=${BUSY_SCRATCH:-$(mktemp -d "${TMPDIR:-/tmp}/busy_test.XXXXXX")}
  git clone --quiet --shared . "$scratch/src"
  if ! CCACHE_DISABLE=1 cmake -S "$scratch/src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DHMI_SANITIZE=ON >"$scratch/configure.log" 2>&1; then
    tail -20 "$scratch/configure.log" >&2
    echo "busy_test: the scratch clone did not configure" >&2
    exit 2
  fi
  # shellcheck disable=SC2016 # the loop's own arguments
  setsid bash -c 'while :; do
      CCACHE_DISABLE=1 cmake --build "$1" --target clean >/dev/null 2>&1
      CCACHE_DISABLE=1 cmake --build "$1" -j "$2" >/dev/null 2>&1
    done' busy-builds "$scratch/build" "$jobs" &
  neighbours+=($!)
  what="cache-less builds of a scratch clone with $jobs jobs"
fi
if [ "$mode" != builds ]; then
  for _ in $(seq 1 $((cores * per_core))); do
    # shellcheck disable=SC2016 # the loop's own arguments
  setsid bash -c 'while :; do :; done' &
    neighbours+=($!)
  done
  what="${what:+$what and }$((cores * per_core)) busy loops"
fi
echo "busy_test: $what on $cores cores; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$SECONDS
status=0
bash scripts/test.sh "$@" || status=$?
echo "busy_test: load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); the test command took $((SECONDS - start)) s and ended with status $status"
exit "$status"
