#!/usr/bin/env bash
# Escape and Enter reach every dialog of both editor builds whatever control
# inside it holds the keyboard focus, on a virtual X display. Each dialog of
# the table below is opened from the menus, a control inside it is given the
# focus (Tab, or a click on a colour cell, which takes the focus itself), and
# Escape must close it; Enter on a colour cell must close the Color dialog
# through OK. The colour pickers are reached as users reach them: "Color"
# from Window Property's arrow, "Frame Color" from Window Setting's Frame
# arrow (Window > Open Window, "Setting ..."). File > Print Preview's window
# closes on Escape too. Pictures of each dialog go to ARTIFACT_DIR.
#
#   scripts/xvfb_dialogkeys.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_dialogkeys
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
cp "$bin_dir/Project/template70.qpj" "$work/projects/main.qpj" || fail "no template project in $bin_dir"

# The dialogs reached from the menus: the keys that open one (after alt),
# its title, the keys that then give the focus to a control inside it, and
# the one build that has it, where the other has not (the older build Kaldor
# has no label manager).
table=(
  "o w|Window Property|Tab"
  "o g|Grid/Snap Settings|Tab"
  "e y|System Parameter Setting|Tab Tab"
  "e f|Find/Replace|Tab"
  "e Up Up Return|Window Copy|Tab"
  "w o|Open Window|Tab"
  "t c|Compiling|Tab"
  "t Up Up Return|Compressing|Tab"
  "l Up Up Return|Label|Tab|Kaldor70"
  "l Up Return|Tag Library|Tab"
  "p l|Create Bit Lamp Object|Tab Tab"
)

# The dialog titled $2 opened by menu keys $1; prints its window.
open_dialog() {
  # shellcheck disable=SC2086
  menu $1
  dialog "$2"
}

# Escape in window $1 (named $2) must close it.
escape_closes() {
  keep_focus "$1"
  xdotool key Escape
  closed "$1" "$2"
}

# A click in dialog $1, whose template is $2 x $3 dialog units, at the point
# ($4, $5) of the template: the dialog's size in pixels gives the scale,
# whatever font the dialog units were measured from. A colour cell clicked
# so takes the keyboard focus. The pointer then goes to the screen's far
# corner, where no menu opened later finds it over one of its items.
click_template_point() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  at "$1" $((WIDTH * $4 / $2)) $((HEIGHT * $5 / $3))
  settle "$1"
  xdotool mousemove 1279 1023
}

for program in Kaldor70 Kaldor; do
  start_build "$program"

  for row in "${table[@]}"; do
    IFS='|' read -r keys title focus_keys only <<<"$row"
    [ -z "$only" ] || [ "$only" = "$program" ] || continue
    step "$program: \"$title\" (alt+$keys), $focus_keys, Escape"
    shown=$(open_dialog "$keys" "$title")
    # shellcheck disable=SC2086
    xdotool key $focus_keys
    window_picture "${program}_${title//[^A-Za-z]/_}" "$shown"
    escape_closes "$shown" "$title"
  done

  # Window Property's first control is the grid colour's arrow: Space opens
  # "Color", where the fourth Basic cell is clicked. Escape closes the
  # picker and leaves Window Property open; Enter closes it through OK.
  for key in Escape Return; do
    step "$program: Window Property's arrow, \"Color\", a click on a cell, $key"
    property=$(open_dialog "o w" "Window Property")
    xdotool key space
    picker=$(dialog "Color")
    # The fourth Basic cell of the 154 x 161 template.
    click_template_point "$picker" 154 161 68 23
    window_picture "${program}_color_$key" "$picker"
    xdotool key "$key"
    closed "$picker" "Color"
    escape_closes "$property" "Window Property"
  done

  # Window > Open Window, "New Window ...", "Base Window" (the first
  # control): the Window Setting of a new base window, whose Frame arrow
  # opens "Frame Color", where the first cell is clicked.
  step "$program: Window Setting's Frame arrow, \"Frame Color\", a click on a cell, Escape"
  opener=$(open_dialog "w o" "Open Window")
  # "New Window ..." of the 272 x 165 template.
  click_template_point "$opener" 272 165 235 43
  style=$(dialog "Select Window Style")
  xdotool key space
  closed "$style" "Select Window Style"
  setting=$(dialog "Window Setting")
  # The Frame arrow of the 263 x 231 template.
  click_template_point "$setting" 263 231 140 104
  frame=$(dialog "Frame Color")
  # The first cell of the 154 x 69 template.
  click_template_point "$frame" 154 69 20 17
  window_picture "${program}_frame_color" "$frame"
  xdotool key Escape
  closed "$frame" "Frame Color"
  escape_closes "$setting" "Window Setting"
  escape_closes "$opener" "Open Window"

  step "$program: File > Print Preview, Tab, Escape"
  menu f v
  preview=$(await_window --name "Print Preview\$")
  [ -n "$preview" ] || fail "$program showed no print preview"
  focus "$preview"
  xdotool key Tab
  window_picture "${program}_print_preview" "$preview"
  escape_closes "$preview" "Print Preview"

  exit_editor "$program"
done
echo "xvfb_dialogkeys: Escape closed every dialog of the table in Kaldor70 and Kaldor, Enter the Color dialog, Escape the print preview"
