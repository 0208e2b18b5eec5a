#!/usr/bin/env bash
# The whole test command (scripts/test.sh, arguments passed on to ctest) on a
# busy machine: BUSY_PER_CORE busy loops for every core (2 unless set) run
# beside it at the same priority, as other builds and test runs would. The
# load average is printed at the start and at the end, with the wall time;
# the status is the test command's.
#
#   bash scripts/busy_test.sh [CTEST_ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."
per_core=${BUSY_PER_CORE:-2}
cores=$(nproc)
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_loops EXIT
for _ in $(seq 1 $((cores * per_core))); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done
echo "busy_test: $((cores * per_core)) busy loops on $cores cores; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$SECONDS
status=0
bash scripts/test.sh "$@" || status=$?
echo "busy_test: load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); the test command took $((SECONDS - start)) s and ended with status $status"
exit "$status"
