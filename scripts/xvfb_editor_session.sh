# Sourced by the editor's Xvfb scripts after they set $script_name and
# $artifacts: the virtual display, work folder and helpers of
# xvfb_session.sh, and below them what drives the editor: its start, its
# menus, its view and its exit. The editor's error output goes to
# $work/editor.err.
# shellcheck source=scripts/xvfb_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
program_err=$work/editor.err
# The editor's scripts name its process editor_pid.
declare -n editor_pid=program_pid

# Opens a menu of the main window with alt+KEY and presses the keys given
# once the menu's window is mapped.
menu() {
  local key=$1
  shift
  say "  menu alt+$key, then $*"
  focus "$main"
  open_popup xdotool key "alt+$key"
  xdotool key "$@"
}

# Starts the editor build $1 (Kaldor70 unless given) from $bin_dir on
# $work/projects/main.qpj; $main is its main window once shown.
start_editor() {
  local program=${1:-Kaldor70}
  step "start $program on the project"
  cd "$bin_dir" || fail "no program directory $bin_dir"
  "./$program" "$work/projects/main.qpj" >"$work/editor.out" 2>"$program_err" &
  editor_pid=$!
  main=$(await_window --name "^$program")
  [ -n "$main" ] || fail "the main window of $program did not show"
}
# The same with fresh settings, for a script that starts each build in turn.
start_build() {
  rm -rf "$HMI_REGISTRY" "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME"
  start_editor "$1"
}

# A program directory of its own, $program_dir: the data files and template
# projects of the build's ($bin_dir), its own Library folder; and the
# fixture's ($fixture) project $work/projects/main.qpj.
own_program_dir() {
  program_dir=$work/program
  mkdir -p "$program_dir/Library" "$program_dir/Project" "$work/projects"
  for file in "$bin_dir"/*; do
    [ -f "$file" ] && ! [ -x "$file" ] && ln -s "$file" "$program_dir/"
  done
  cp -r "$bin_dir/Project/." "$program_dir/Project/"
  "$fixture" make "$bin_dir" "$work/projects" >/dev/null || fail "the fixture project was not made"
}

# Makes the main window large enough for the view to show a whole 640 x 480
# window (its lower frame, a grey line, is drawn once the view has its size).
# The view's client area, where the window's point (0, 0) is, then starts
# at (238, 109) of the screen: `point X Y` moves the pointer to the window's
# point (x, y), `await_point X Y is|not C` waits on its colour there.
show_whole_window() {
  step "make the main window 1270 x 1000"
  xdotool windowsize "$main" 1270 1000
  await_pixel 500 588 is 606060
}
point() { xdotool mousemove $((238 + $1)) $((109 + $2)); }
await_point() { await_pixel $((238 + $1)) $((109 + $2)) "$3" "$4"; }
# Parts > Bit Lamp, OK on its sheet; the outline follows the pointer to the
# device point (x, y) of the view, where a press puts the lamp.
place_lamp() {
  local sheet
  step "Parts > Bit Lamp, OK, a press at ($1, $2)"
  menu p l
  sheet=$(dialog "Create Bit Lamp Object")
  xdotool key Return
  closed "$sheet"
  point $(($1 - 4)) $(($2 - 4))
  point "$1" "$2"
  await_point "$1" "$2" not 000000
  xdotool click 1
}

# File > Save, Tools > Compile ...: Compile and Close once $work/projects/main.qob is there, then
# File > Exit (exit_editor).
save_compile_exit() {
  local compile
  step "File > Save"
  menu f s
  step "Tools > Compile ..., Compile"
  menu t c
  compile=$(dialog "Compiling")
  xdotool key Return
  await_file "$work/projects/main.qob"
  picture compiled
  step "close the Compiling dialog"
  focus "$compile"
  xdotool key Escape
  closed "$compile"

  exit_editor kaldor70
}

# File > Exit; fails unless the editor ends cleanly without a sanitizer report.
# Its error output is kept as $artifacts/NAME.stderr.
exit_editor() {
  step "File > Exit"
  menu f x
  await_end "$1"
}
