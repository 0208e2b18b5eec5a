#!/usr/bin/env bash
# One group library file for one slot, as a user meets it on a virtual X
# display: Kaldor70's settings name Good in slot 0, good in slot 1 and Good
# again in slot 2, all three the file Library/Good.glb. At start one message
# names good.glb and Good.glb with the libraries that do not read, and the
# Save to Library dialog offers Good once. Window 10's objects are saved as
# a group into it (Edit > Select All Objects, Library > Group > Save to
# library, OK, then Close on the Group Library dialog that shows it) and the
# editor ends: Good.glb holds its group and the new
# one, written once (a watch on the Library folder counts what lands under
# its name), and the settings name no library in slots 1 and 2.
#
#   scripts/xvfb_samelibrary.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=${4:-}
mkdir -p "$artifacts"
script_name=xvfb_samelibrary
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

own_program_dir
"$fixture" samelibrary "$bin_dir" "$program_dir" || fail "the group library and the settings were not made"
export HMI_MESSAGEBOX_SCRIPT=$work/boxes
echo "*=NO" >"$work/boxes"
boxes=$HMI_MESSAGEBOX_SCRIPT.log

# Writes a line "written NAME" or "moved NAME" for every file closed after
# writing or moved into the Library folder, until this script ends.
step "watch the Library folder"
/usr/bin/python3 -u - "$program_dir/Library" >"$work/landed" 2>"$work/watch.err" <<'PY' &
import ctypes, os, select, struct, sys
IN_CLOSE_WRITE, IN_MOVED_TO = 0x8, 0x80
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(sys.argv[1]), IN_CLOSE_WRITE | IN_MOVED_TO) < 0:
    sys.exit("no watch on " + sys.argv[1])
parent = os.getppid()
print("ready")
while os.getppid() == parent:
    if not select.select([fd], [], [], 0.5)[0]:
        continue
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        _, mask, _, size = struct.unpack_from("iIII", data, at)
        name = data[at + 16:at + 16 + size].rstrip(b"\0").decode(errors="replace")
        at += 16 + size
        print(("moved " if mask & IN_MOVED_TO else "written ") + name)
PY
waits_for "the watch on the Library folder"
until grep -qx ready "$work/landed"; do
  in_time || fail "the watch did not start: $(cat "$work/watch.err")"
  sleep 0.1
done

step "start Kaldor70 with Good, good and Good named in its settings"
cd "$program_dir"
"$bin_dir/Kaldor70" "$work/projects/main.qpj" >"$work/editor.out" 2>"$program_err" &
editor_pid=$!
main=$(await_window --name '^Kaldor70 ')
[ -n "$main" ] || fail "the main window did not show"
settle "$main"
await_box "Kaldor can not read these library files, so they are not attached :"
settle "$main"
cp "$boxes" "$artifacts/start-boxes.log"
[ "$(grep -c "=>" "$boxes")" -eq 1 ] || fail "not one message: $(cat "$boxes")"
grep -qF "good.glb" "$boxes" && grep -qF "Good.glb" "$boxes" || fail "the message does not name both: $(cat "$boxes")"
picture started

step "Edit > Select All Objects"
menu e e
settle "$main"
step "Library > Group > Save to library"
menu l Down Down Right s
save=$(dialog "Save to Library")
window_picture save_to_library "$save"
step "OK: group 0 of Good; the Group Library dialog shows it"
focus "$save"
xdotool key Return
closed "$save"
groups=$(dialog "Group Library")
settle "$groups"
window_picture group_library "$groups"
# Its Close button lies at (525, 247).
step "Close"
at "$groups" 525 247
closed "$groups"
settle "$main"

step "File > Exit"
menu f x
await_end kaldor70
cp "$boxes" "$artifacts/boxes.log"
[ "$(grep -c "=>" "$boxes")" -eq 1 ] || fail "other boxes came: $(cat "$boxes")"
"$fixture" samecheck "$bin_dir" "$program_dir" || fail "Good.glb or the settings are not what the run did"
cp "$work/landed" "$artifacts/landed.log"
landed=$(grep -cE "^(written|moved) Good\.glb$" "$work/landed" || true)
[ "$landed" -eq 1 ] || fail "Good.glb was written $landed times: $(cat "$work/landed")"
! grep -qiE "^(written|moved) good\.glb$" <(grep -v "Good\.glb$" "$work/landed") ||
  fail "another file of Good's name was written: $(cat "$work/landed")"
echo "xvfb_samelibrary: good and the second Good named unread at start; a group saved into Good; Good.glb written once with both groups; slots 1 and 2 empty in the settings"
