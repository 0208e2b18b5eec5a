#!/usr/bin/env bash
# Compiler and linker launcher that measures each build step: runs the step
# under /usr/bin/time and appends "user sys wall maxrss-KB output" to
# $STEPCOST_LOG. See docs/architecture.md, "Build cost":
#   cmake ... -DCCACHE_PROGRAM=$PWD/scripts/stepcost.sh \
#     -DCMAKE_CXX_LINKER_LAUNCHER=$PWD/scripts/stepcost.sh
#   STEPCOST_LOG=$PWD/build/steps.log CCACHE_DISABLE=1 cmake --build build/test -j3
#   python3 scripts/stepcost.py build/steps.log
log=${STEPCOST_LOG:?STEPCOST_LOG names the log file}
out=
prev=
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then out=$arg; fi
  prev=$arg
done
times=$(mktemp)
/usr/bin/time -f "%U %S %e %M" -o "$times" "$@"
rc=$?
echo "$(tail -1 "$times") $out" >> "$log"
rm -f "$times"
exit $rc
