#!/usr/bin/env bash
# Minimizes the seed corpora of the fuzz targets with libFuzzer's merge.
#
#   scripts/fuzz_minimize.sh [-B <fuzz tree>] [-j <targets at once>] [--check] [target...]
#
# Each target named (every folder of fuzz/ with a corpus when none is) is
# merged into a fresh folder: its regressions (fuzz/<target>/regressions, the
# inputs that once made it fail) go in first, so their coverage counts and no
# corpus input is kept for what they already reach; then the corpus is merged
# in, and the inputs the merge did not keep are deleted from fuzz/<target>/corpus.
# The kept inputs keep their names. The regressions folder is never touched.
# A second run keeps every file. --check changes nothing and fails when a
# corpus holds inputs the merge would drop.
#
# The fuzzers are built first in the clang fuzz tree (build/fuzz, configured as
# the README's "Fuzzing" says when it is missing); HMI_JOBS bounds the build's
# jobs. Each target's allocation bound (its MALLOC_LIMIT_MB) is passed as
# -malloc_limit_mb, as in a fuzzing run. A merge in which an input crashed,
# leaked or ran out of its bounds changes nothing: the input is reported for
# the regressions and a fix, never dropped in silence.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tree=build/fuzz
parallel=1
check=0
targets=()
while (($#)); do
  case $1 in
    -B) tree=$2; shift 2 ;;
    -j) parallel=$2; shift 2 ;;
    --check) check=1; shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz_minimize: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ((${#targets[@]} == 0)); then
  for dir in fuzz/*/corpus; do
    dir=${dir%/corpus}
    targets+=("${dir#fuzz/}")
  done
fi
for t in "${targets[@]}"; do
  if [[ ! -d fuzz/$t/corpus ]]; then
    echo "fuzz_minimize: fuzz/$t/corpus: no such corpus" >&2
    exit 2
  fi
done

if [[ ! -f $tree/build.ninja ]]; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DHMI_FUZZ=ON -DHMI_SANITIZE=ON >/dev/null
fi
cmake --build "$tree" -j "${HMI_JOBS:-3}" --target "${targets[@]/%/_fuzzer}" >/dev/null
tree=$(cd "$tree" && pwd)

# Content hash and name of each file of a folder, one name a content: a
# chosen name before a content hash.
names_by_hash() {
  (cd "$1" && find . -maxdepth 1 -type f -printf '%f\0' | xargs -0 -r sha1sum) |
    awk '{ hashed = ($2 ~ /^[0-9a-f]{40}$/) ? 1 : 0; print $1, hashed, $2 }' | sort -k1,1 -k2,2n -k3 |
    awk '$1 != last { print $1, $3; last = $1 }'
}

# Merges one target; prints its line of the summary, or fails naming why.
minimize() {
  local t=$1
  local corpus=$root/fuzz/$t/corpus regressions=$root/fuzz/$t/regressions
  local fuzzer=$tree/fuzz-bin/${t}_fuzzer
  local limit
  limit=$(sed -n 's/^malloc_limit_mb = //p' "$fuzzer.options" 2>/dev/null || true)
  local work
  work=$(mktemp -d "$tree/minimize-$t.XXXXXX")
  mkdir "$work/kept"
  local -a known=()
  if [[ -d $regressions ]]; then
    cp -p "$regressions"/* "$work/kept/" 2>/dev/null || true
    mapfile -t known < <(cd "$regressions" && find . -maxdepth 1 -type f -printf '%f\n')
  fi
  # In the work folder: a fuzzer writes crash-* files and its scratch files there.
  if ! (cd "$work" && "$fuzzer" ${limit:+-malloc_limit_mb=$limit} -merge=1 -merge_control_file="$work/control" \
          "$work/kept" "$corpus" >"$work/log" 2>&1) ||
     ! grep -q '^MERGE-OUTER: [0-9]* new files' "$work/log" ||
     grep -q '^MERGE-OUTER: attempt 2' "$work/log"; then
    echo "$t: the merge failed or an input made the target fail; corpus unchanged (log: $work/log)" >&2
    grep -m 5 -E 'ERROR|SUMMARY|deadly signal|out-of-memory|timeout' "$work/log" >&2 || true
    return 1
  fi
  local name
  for name in "${known[@]}"; do rm -f "$work/kept/$name"; done
  # The merge names what it keeps by content hash: give each its corpus name.
  local hash file
  while read -r hash file; do
    file=${file#./}
    [[ -f $work/kept/$hash && $hash != "$file" ]] && mv "$work/kept/$hash" "$work/kept/$file"
  done < <(names_by_hash "$corpus")
  local before_files before_bytes after_files after_bytes dropped=0
  before_files=$(find "$corpus" -maxdepth 1 -type f | wc -l)
  before_bytes=$(find "$corpus" -maxdepth 1 -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  after_files=$(find "$work/kept" -maxdepth 1 -type f | wc -l)
  after_bytes=$(find "$work/kept" -maxdepth 1 -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  while IFS= read -r -d '' file; do
    file=${file##*/}
    if [[ ! -f $work/kept/$file ]]; then
      dropped=$((dropped + 1))
      ((check)) || rm -f "$corpus/$file"
    fi
  done < <(find "$corpus" -maxdepth 1 -type f -print0)
  rm -rf "$work"
  printf '%-20s files %6d -> %6d  bytes %9d -> %9d\n' "$t" "$before_files" "$after_files" "$before_bytes" "$after_bytes"
  if ((check && dropped)); then
    echo "$t: $dropped corpus inputs add nothing the others and the regressions do not reach" >&2
    return 1
  fi
}

failed=0
running=0
for t in "${targets[@]}"; do
  if ((running >= parallel)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
  minimize "$t" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
