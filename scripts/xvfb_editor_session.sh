# Sourced by the editor's Xvfb scripts after they set $script_name and
# $artifacts: checks the X tools, makes the work folder $work with fresh
# settings places inside it and starts a virtual display of its own (DISPLAY);
# the editor the script starts goes in $editor_pid. All of it goes when the
# script ends. `picture NAME` writes the screen to $artifacts/NAME.xwd, and
# to NAME.png when the script was given the suite's xwdpicture tool
# ($xwdpicture): no outside converter is called, since a `convert` on the
# path need not be ImageMagick.
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "$script_name: $tool is not installed (scripts/setup.sh)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$work/config HMI_WINDIR=$work/windows HMI_REGISTRY=$work/registry TMPDIR=$work
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$HMI_WINDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Xvfb takes a display number nobody uses and names it once it accepts
# connections, so test runs side by side never meet on one display.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r number <"$work/display" || true
[ -n "$number" ] || { echo "$script_name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$number

picture() {
  xwd -root -silent -out "$artifacts/$1.xwd"
  if [ -n "${xwdpicture:-}" ]; then "$xwdpicture" "$artifacts/$1.xwd" "$artifacts/$1.png"; fi
}
