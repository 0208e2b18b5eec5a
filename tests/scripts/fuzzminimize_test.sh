#!/usr/bin/env bash
# scripts/fuzz_minimize.sh in a copy of the tree whose cmake and fuzzer are
# stand-ins: the fuzzer's merge keeps, smallest first, each input that holds
# a line none before it held (libFuzzer's rule with lines for features), and
# on an input holding CRASH reports a crash and goes on without it, as
# libFuzzer's merge does. A minimized corpus keeps its
# inputs' names and loses what the others and the regressions already reach;
# the regressions stay as they are; a second run and --check keep every file;
# a failing merge and --check change nothing.
#
#   tests/scripts/fuzzminimize_test.sh MINIMIZE_SCRIPT WORK_DIR
set -euo pipefail
script=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
failures=0
fail() { echo "fuzzminimize_test: $*" >&2; failures=$((failures + 1)); }

clone=$work/clone
mkdir -p "$clone/scripts" "$clone/build/fuzz/fuzz-bin" "$work/stand-ins"
cp "$script" "$clone/scripts/fuzz_minimize.sh"
touch "$clone/build/fuzz/build.ninja"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/stand-ins/cmake"
chmod +x "$work/stand-ins/cmake"
cat >"$clone/build/fuzz/fuzz-bin/toy_fuzzer" <<'EOF'
#!/usr/bin/env python3
import hashlib, os, sys
args = [a for a in sys.argv[1:] if not a.startswith('-')]
if '-merge=1' not in sys.argv[1:]:
    sys.exit(2)
def files(folder):
    return [os.path.join(folder, n) for n in sorted(os.listdir(folder))]
def lines(path):
    with open(path, 'rb') as f:
        return set(f.read().splitlines())
out, inputs = args[0], [p for folder in args[1:] for p in files(folder)]
print('MERGE-OUTER: attempt 1')
for p in list(inputs):
    if b'CRASH' in lines(p):
        print('==1== ERROR: libFuzzer: deadly signal\nMERGE-OUTER: attempt 2')
        inputs.remove(p)
known = set().union(*[lines(p) for p in files(out)])
kept = 0
for p in sorted(inputs, key=os.path.getsize):
    if lines(p) - known:
        known |= lines(p)
        data = open(p, 'rb').read()
        open(os.path.join(out, hashlib.sha1(data).hexdigest()), 'wb').write(data)
        kept += 1
print('MERGE-OUTER: %d new files with %d new features added' % (kept, len(known)))
EOF
chmod +x "$clone/build/fuzz/fuzz-bin/toy_fuzzer"

corpus=$clone/fuzz/toy/corpus
regressions=$clone/fuzz/toy/regressions
mkdir -p "$corpus" "$regressions"
hashed=$(printf 'y\n' | sha1sum | cut -d' ' -f1)
printf 'x\n' >"$corpus/read_coils"        # kept: the first with x
printf 'y\n' >"$corpus/$hashed"           # kept: the first with y
printf 'z\n' >"$corpus/reaches_z"         # dropped: a regression holds z
printf 'x\ny\n' >"$corpus/x_and_y"        # dropped: nothing new
printf 'x\n' >"$corpus/same_as_read_coils" # dropped: one name a content
printf 'z\nw\n' >"$regressions/crash-z"   # reaches z, and w
cp -r "$regressions" "$work/regressions.before"

# Runs the script; sets status and out.
run() {
  status=0
  out=$(PATH="$work/stand-ins:$PATH" bash "$clone/scripts/fuzz_minimize.sh" "$@" 2>&1) || status=$?
}
listing() { find "$1" -type f -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '; }

run --check toy
[ "$status" = 1 ] || fail "--check on a corpus to minimize: status $status, not 1 ($out)"
[ "$(listing "$corpus")" = "$hashed reaches_z read_coils same_as_read_coils x_and_y " ] ||
  fail "--check changed the corpus: $(listing "$corpus")"

run toy
[ "$status" = 0 ] || fail "first run: status $status ($out)"
[ "$(listing "$corpus")" = "$hashed read_coils " ] || fail "first run kept: $(listing "$corpus")"
[ "$(cat "$corpus/read_coils")" = x ] || fail "read_coils lost its content"
diff -r "$work/regressions.before" "$regressions" >/dev/null || fail "the regressions changed"
[[ $out == *"files      5 ->      2"* ]] || fail "the summary does not count 5 -> 2: $out"

run toy
if [ "$status" != 0 ] || [ "$(listing "$corpus")" != "$hashed read_coils " ]; then
  fail "second run: status $status, kept $(listing "$corpus") ($out)"
fi
run --check
[ "$status" = 0 ] || fail "--check on the minimized corpus: status $status ($out)"

printf 'CRASH\n' >"$corpus/crash_input"
printf 'v\n' >"$corpus/new_find"
run toy
[ "$status" = 1 ] || fail "a merge with a crash: status $status, not 1"
[[ $out == *"corpus unchanged"* && $out == *"deadly signal"* ]] || fail "a crash is not reported: $out"
[ "$(listing "$corpus")" = "$hashed crash_input new_find read_coils " ] ||
  fail "a merge with a crash changed the corpus: $(listing "$corpus")"

exit $((failures > 0))
