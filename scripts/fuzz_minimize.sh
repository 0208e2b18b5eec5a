#!/usr/bin/env bash
# Minimizes the seed corpora of the fuzz targets with libFuzzer's merge.
#
#   scripts/fuzz_minimize.sh [-B <fuzz tree>] [-j <targets at once>] [--check] [target...]
#
# (-B relative to the checkout; build/fuzz unless named.)
#
# Each target named (every folder of fuzz/ with a corpus when none is) is
# merged into a fresh folder: its regressions (fuzz/<target>/regressions, the
# inputs that once made it fail) go in first, so their coverage counts and no
# corpus input is kept for what they already reach; then the corpus is merged
# in, and the inputs the merge did not keep are deleted from fuzz/<target>/corpus.
# The kept inputs keep their names. The regressions folder is never touched.
# The merge is repeated until it keeps every input, so a second run keeps
# every file. --check changes nothing and fails when a corpus holds inputs
# one merge would drop.
#
# The fuzzers are built first in the clang fuzz tree (build/fuzz, configured as
# the README's "Fuzzing" says when it is missing); HMI_JOBS bounds the build's
# jobs. Each target's allocation bound (its MALLOC_LIMIT_MB) is passed as
# -malloc_limit_mb, as in a fuzzing run. A merge in which an input crashed,
# drew a sanitizer report or ran out of its bounds changes nothing: the input
# is reported for the regressions and a fix, never dropped in silence.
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
    -h|--help) sed -n '2,/^[^#]/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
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

# The same addresses in every run where the system allows it: with address
# space randomisation some targets reach a few edges more or less from run to
# run, and a seed kept for such an edge would be dropped by the next run.
fixed=(env)
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed=(setarch "$(uname -m)" -R)
fi

# Content hash and name of each file of a folder, one name a content: a
# chosen name before a content hash.
names_by_hash() {
  (cd "$1" && find . -maxdepth 1 -type f -printf '%f\0' | xargs -0 -r sha1sum) |
    awk '{ hashed = ($2 ~ /^[0-9a-f]{40}$/) ? 1 : 0; print $1, hashed, $2 }' | sort -k1,1 -k2,2n -k3 |
    awk '$1 != last { print $1, $3; last = $1 }'
}

# One merge of a target's corpus after its regressions into a fresh folder;
# the corpus inputs it did not keep are named in <work>/dropped (and deleted
# unless checking). Fails naming why when the merge does.
merge_once() {
  local t=$1 corpus=$2 regressions=$3 fuzzer=$4 limit=$5 work=$6
  rm -rf "$work/kept" "$work/control"
  mkdir "$work/kept"
  local -a known=()
  if [[ -d $regressions ]]; then
    cp -p "$regressions"/* "$work/kept/" 2>/dev/null || true
    mapfile -t known < <(cd "$regressions" && find . -maxdepth 1 -type f -printf '%f\n')
  fi
  # In the work folder: a fuzzer writes crash-* files and its scratch files there.
  if ! (cd "$work" && "${fixed[@]}" "$fuzzer" ${limit:+-malloc_limit_mb=$limit} -merge=1 -merge_control_file="$work/control" \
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
    [[ -f $work/kept/$hash && $hash != "$file" ]] && mv "$work/kept/$hash" "$work/kept/$file"
  done < <(names_by_hash "$corpus")
  : >"$work/dropped"
  while IFS= read -r -d '' file; do
    file=${file##*/}
    [[ -f $work/kept/$file ]] || echo "$file" >>"$work/dropped"
  done < <(find "$corpus" -maxdepth 1 -type f -print0)
  if ((!check)); then
    while IFS= read -r file; do rm -f "$corpus/$file"; done <"$work/dropped"
  fi
}

# Files and bytes of a folder.
tally() {
  find "$1" -maxdepth 1 -type f -printf '%s\n' | awk '{s += $1} END {printf "%6d %9d", NR, s}'
}

# Minimizes one target; prints its line of the summary, or fails naming why.
# Some targets keep state from one input to the next (caches, reused sets),
# so what an input adds depends on the inputs before it: a merge can leave
# inputs that the next merge, without the dropped ones, finds redundant. The
# merge is repeated until it keeps every input (a few rounds at most).
minimize() {
  local t=$1
  local corpus=$root/fuzz/$t/corpus regressions=$root/fuzz/$t/regressions
  local fuzzer=$tree/fuzz-bin/${t}_fuzzer
  local limit
  limit=$(sed -n 's/^malloc_limit_mb = //p' "$fuzzer.options" 2>/dev/null || true)
  local work before round dropped
  work=$(mktemp -d "$tree/minimize-$t.XXXXXX")
  before=$(tally "$corpus")
  for ((round = 1; round <= 8; round++)); do
    merge_once "$t" "$corpus" "$regressions" "$fuzzer" "$limit" "$work" || return 1
    dropped=$(wc -l <"$work/dropped")
    ((dropped == 0 || check)) && break
  done
  rm -rf "$work"
  local before_files before_bytes after_files after_bytes
  read -r before_files before_bytes <<<"$before"
  if ((check)); then
    printf '%-20s files %6d, %d the merge would drop\n' "$t" "$before_files" "$dropped"
    if ((dropped)); then
      echo "$t: $dropped corpus inputs add nothing the others and the regressions do not reach" >&2
      return 1
    fi
    return 0
  fi
  read -r after_files after_bytes <<<"$(tally "$corpus")"
  printf '%-20s files %6d -> %6d  bytes %9d -> %9d  merges %d\n' "$t" "$before_files" "$after_files" \
    "$before_bytes" "$after_bytes" "$round"
  if ((dropped)); then
    echo "$t: still dropping inputs after $((round - 1)) merges" >&2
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
