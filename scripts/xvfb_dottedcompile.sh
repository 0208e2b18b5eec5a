#!/usr/bin/env bash
# A project saved as Line.Qpj in a folder with a dot (kc/plant.v2) compiled
# and simulated as a user does it, on a virtual X display: Tools > Compile
# writes kc/plant.v2/Line.qob and nothing else under kc, and Tools >
# Off-line Simulation starts Kovani, which starts Orvix on that object file.
# The programs run from a folder of links to PROGRAM_DIR, so what they write
# stays in the work folder.
#
#   scripts/xvfb_dottedcompile.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
mkdir -p "$artifacts"
script_name=xvfb_dottedcompile
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

mkdir -p "$work/projects" "$work/kc/plant.v2" "$work/programs"
"$fixture" make "$bin_dir" "$work/projects" >/dev/null || fail "the fixture project was not made"
cp "$work/projects/main.qpj" "$work/kc/plant.v2/Line.Qpj"
project=$work/kc/plant.v2/Line.Qpj
object=$work/kc/plant.v2/Line.qob
cp -as "$bin_dir/." "$work/programs/"

step "start Kaldor70 on $project"
cd "$work/programs"
./Kaldor70 "$project" >"$work/editor.out" 2>"$program_err" &
editor_pid=$!
main=$(await_window --name 'Kaldor70')
[ -n "$main" ] || fail "the main window did not show"

step "Tools > Compile ..., Compile"
menu t c
compile=$(dialog "Compiling")
xdotool key Return
await_file "$object"
picture dotted_compiled
focus "$compile"
xdotool key Escape
closed "$compile"
written=$(cd "$work/kc" && find . -type f | sort | tr '\n' ' ')
[ "$written" = "./plant.v2/Line.Qpj ./plant.v2/Line.qob " ] || fail "the compile wrote other files under kc: $written"

step "Tools > Off-line Simulation"
menu t s
simulator=$(await_window --name '^Orvix')
[ -n "$simulator" ] || fail "no simulator window"
picture dotted_simulation
orvix=$(xdotool getwindowpid "$simulator")
[ -n "$orvix" ] || fail "the simulator's process was not found"
line=$(tr '\0' ' ' <"/proc/$orvix/cmdline")
kill "$orvix"
case $line in
  *" -f$object"*) say "  the simulator runs: $line" ;;
  *) fail "the simulator was started on another file: $line" ;;
esac

focus "$main"
exit_editor kaldor70_dotted
echo "xvfb_dottedcompile: plant.v2/Line.Qpj compiled to plant.v2/Line.qob only, and simulated off-line"
