#!/usr/bin/env bash
# The editor prints the object summary of a template project as a user does
# it, on a virtual X display: the editor opens a copy of template70.qpj, Ctrl+P
# brings the file dialog of the print, the PDF's path is typed and the pages
# are written; File > Exit ends the editor. Page 1 (the project page) and page
# 2 (the first window page) go to ARTIFACT_DIR as PNG files, and their text
# must hold the headings.
#
#   scripts/xvfb_summary.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
xwdpicture=${3:-}
script_name=xvfb_summary
for tool in pdftoppm pdftotext; do
  command -v "$tool" >/dev/null || { echo "$script_name: $tool is not installed (scripts/setup.sh)"; exit 1; }
done
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

mkdir -p "$work/projects"
cp "$bin_dir/Project/template70.qpj" "$work/projects/main.qpj"
pdf=$work/projects/summary.pdf

start_editor
settle "$main"
picture summary_editor

# File > Print Object Summary (Ctrl+P): the pages go to the file the dialog names.
step "Ctrl+P: the pages into $pdf"
focus "$main"
xdotool key ctrl+p
save_as "$pdf"
await_pdf "$pdf"
cp "$pdf" "$artifacts/summary.pdf"

# Both pages as PNG artifacts. The project page is not blank (the template's
# window page may hold its heading alone), and each page's text holds its
# heading.
step "read the summary's pages"
for page in 1 2; do
  pdftoppm -png -r 50 -f "$page" -l "$page" -singlefile "$pdf" "$artifacts/summary_page$page"
done
dark=$(dark_pixels "$pdf" 1)
[ "$dark" -gt 300 ] || fail "page 1 is blank ($dark dark pixels)"
text1=$(pdftotext -f 1 -l 1 "$pdf" -)
text2=$(pdftotext -f 2 -l 2 "$pdf" -)
grep -q '^Project Name:.*main\.qpj' <<<"$text1" || fail "page 1 has no project heading: $text1"
grep -q '^PLC Type:' <<<"$text1" || fail "page 1 has no PLC type: $text1"
grep -Eq '^Window (Name: |[0-9]+: )' <<<"$text2" || fail "page 2 has no window heading: $text2"

exit_editor summary
echo "$script_name: the summary's pages are in $artifacts"
