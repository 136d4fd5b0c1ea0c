#!/bin/bash
# The editor under a real window manager (Xvfb + openbox, driven by xdotool):
# the document worked on stays active with the keyboard after opening and
# saving, captions are the program's own texts, and help asked for from a
# modal dialog shows above it and can be scrolled.
#
# Usage: wm_session_test.sh VISTREL VISTREL_CLI
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u
vistrel=$1
cli=$2

source "$(dirname "$0")/needtools.sh"
need_tools Xvfb openbox xdotool xprop convert import compare

# --- a display of its own, with a window manager ---
source "$(dirname "$0")/xsession.sh"

# --- two documents of three frames each, and what the checks ask of them ---
source "$(dirname "$0")/twodocuments.sh"

# --- start the program on both files: b.kbm, opened last, is the document in use ---
QT_QPA_PLATFORM=xcb "$vistrel" "$work/a.kbm" "$work/b.kbm" >"$work/vistrel.log" 2>&1 &
pids+=($!)
main=""
find_main() { main=$(xdotool search --onlyvisible --name '^Tellanor Vistrel' 2>/dev/null | head -1); [ -n "$main" ]; }
until_true find_main || fail "the main window did not show: $(cat "$work/vistrel.log")"
until_true active_is "$main" || fail "the main window is not active"
sleep 1
caption=$(xdotool getwindowname "$main")
[ "$caption" = "Tellanor Vistrel" ] || fail "main window caption is '$caption'"

# Remove a frame with Delete and confirm: the question box is the program's own caption.
remove_frame() {
    xdotool key Delete
    until_true active_is_not "$main" || fail "$1: Delete asked nothing (the frame list has no focus)"
    local box
    box=$(active_name)
    [ "$box" = "Tellanor Vistrel" ] || fail "$1: question box caption is '$box'"
    xdotool key Return
    until_true active_is "$main" || fail "$1: the main window is not active after the question"
}

# New KBM: the device chooser carries its own caption; Escape makes no document.
xdotool key ctrl+n
until_true active_is_not "$main" || fail "Ctrl+N showed no device chooser"
chooser=$(active_name)
[ "$chooser" = "Choose Target Device" ] || fail "device chooser caption is '$chooser'"
xdotool key Escape
until_true active_is "$main" || fail "the main window is not active after the device chooser"
sleep 0.3

remove_frame "after opening"
xdotool key ctrl+s
until_true frames_are "$work/b.kbm" 2 || fail "after opening: Ctrl+S did not save b.kbm (a.kbm has $(frames "$work/a.kbm"))"
until_true active_is "$main" || fail "the main window is not active after saving"
sleep 0.5

# Right after the save the same document takes Delete and Ctrl+S at once.
remove_frame "after saving"
xdotool key ctrl+s
until_true frames_are "$work/b.kbm" 1 || fail "after saving: the keys did not reach b.kbm (a.kbm has $(frames "$work/a.kbm"))"
frames_are "$work/a.kbm" 3 || fail "a.kbm was changed: $(frames "$work/a.kbm") frames"

# --- help from the modal Add Picture dialog ---
until_true active_is "$main" || fail "the main window is not active before Add Image"
sleep 0.3
xdotool key Menu
sleep 0.5
xdotool key Down Return
until_true active_matches '^Open$' || fail "Add Image showed no file dialog (active: '$(active_name)')"
# The dialog takes keys once it has laid out its folder view; under load that takes a while.
sleep 1.5
xdotool type --delay 2 "$work/p1.bmp"
xdotool key Return
until_true active_matches '^Add Picture$' || fail "the Add Picture dialog did not show (active: '$(active_name)')"
add=$(xdotool getactivewindow)
sleep 0.5
xdotool key F1
until_true active_matches 'Vistrel Help$' || fail "F1 in Add Picture: the help window is not active (active: '$(active_name)')"
help=$(xdotool getactivewindow)

# Above the dialog in the window manager's stacking order.
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
position() { local i=0; for w in $stacking; do [ $((w)) -eq "$1" ] && echo $i; i=$((i + 1)); done; }
help_at=$(position "$help")
add_at=$(position "$add")
[ -n "$help_at" ] && [ -n "$add_at" ] && [ "$help_at" -gt "$add_at" ] ||
    fail "the help window ($help_at) is not above the Add Picture dialog ($add_at)"

# Small enough that the page scrolls; the wheel must move it while the dialog is open.
xdotool windowsize "$help" 420 260
sleep 0.5
import -window "$help" "$work/help-before.png"
xdotool mousemove --window "$help" 200 160
for _ in 1 2 3 4 5; do xdotool click 5; done
sleep 0.5
import -window "$help" "$work/help-after.png"
changed=$(compare -metric AE "$work/help-before.png" "$work/help-after.png" null: 2>&1 | sed 's/ .*//')
[ "${changed%%.*}" -gt 0 ] 2>/dev/null || fail "the help page did not scroll (pixels changed: $changed)"
active_is "$help" || fail "the help window lost the focus"

# What the user saw at the end, for a look by hand.
if [ -n "${VISTREL_WM_SHOTS:-}" ]; then
    import -window root "$VISTREL_WM_SHOTS/wm_session_end.png"
fi
echo "PASSED"
exit 0
