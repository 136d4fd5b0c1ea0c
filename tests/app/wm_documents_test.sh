#!/bin/bash
# Two documents under a real window manager (Xvfb + openbox, driven by xdotool,
# seen in screenshots): while Add Picture runs, the document it adds to stays
# the active one, also when the other document is clicked, and keeps the keys
# afterwards; help asked for from a dialog low on the screen opens wholly on
# the screen; at exit each changed document is asked about while it is the
# active one.
#
# Usage: wm_documents_test.sh VISTREL VISTREL_CLI
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u
vistrel=$1
cli=$2

source "$(dirname "$0")/needtools.sh"
need_tools Xvfb openbox xdotool xprop xwininfo convert import

# --- a display of its own, with a window manager ---
source "$(dirname "$0")/xsession.sh"

# --- two documents of three frames each, and what the checks ask of them ---
source "$(dirname "$0")/twodocuments.sh"

# --- start the program on both files: b.kbm, opened last, is the active document ---
QT_QPA_PLATFORM=xcb "$vistrel" "$work/a.kbm" "$work/b.kbm" >"$work/vistrel.log" 2>&1 &
program=$!
pids+=($program)
main=""
find_main() { main=$(xdotool search --onlyvisible --name '^Tellanor Vistrel' 2>/dev/null | head -1); [ -n "$main" ]; }
until_true find_main || fail "the main window did not show: $(cat "$work/vistrel.log")"
until_true active_is "$main" || fail "the main window is not active"
sleep 0.5

# The documents lie where the program places them in its window: a.kbm at the upper left,
# b.kbm cascaded below it. A point on each one's title bar, left and right of where dialogs
# show, tells which is the active document: the active one's title bar is blue.
placed=$(xwininfo -id "$main")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$placed")
Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$placed")
title_a="$((X + 37)),$((Y + 57))"
title_b="$((X + 787)),$((Y + 337))"
body_a="$((X + 37)),$((Y + 200))"
shot() { import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot"; }
# blue SHOT X,Y: the 5 x 5 pixels there are blue (the active title bar), else not.
blue() {
    local at=$2 rgb
    rgb=$(convert "$work/$1.png" -crop "5x5+${at%,*}+${at#*,}" -resize '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
    set -- $rgb
    [ "$3" -gt $(($1 + 80)) ]
}
# active_document SHOT NAME: NAME (a or b) has the active title bar, the other one not.
active_document() {
    local shot=$1 name=$2 this other
    if [ "$name" = a ]; then this=$title_a; other=$title_b; else this=$title_b; other=$title_a; fi
    blue "$shot" "$this" && ! blue "$shot" "$other"
}
shot start
active_document start b || fail "b.kbm is not the active document at the start"

# dialog_hints NAME: the active window is a dialog of a fixed size that asks for no minimise or
# maximise button (openbox itself still draws its own for every dialog, but cannot maximise it).
dialog_hints() {
    local window props mwm
    window=$(xdotool getactivewindow)
    props=$(xprop -id "$window" _NET_WM_WINDOW_TYPE _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS)
    grep -q '_NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" || fail "$1 is not a dialog: $props"
    grep -q '_NET_WM_ACTION_MAXIMIZE\|_NET_WM_ACTION_RESIZE' <<<"$props" && fail "$1 can be maximised: $props"
    mwm=$(sed -n 's/^_MOTIF_WM_HINTS[^=]*= //p' <<<"$props" | tr -d ' ')
    IFS=, read -r flags functions decorations _ <<<"$mwm"
    # Functions: minimise 8, maximise 16; decorations: minimise 32, maximise 64.
    [ $((flags & 1)) -eq 0 ] || [ $((functions & 24)) -eq 0 ] || fail "$1 asks to minimise or maximise: $mwm"
    [ $((flags & 2)) -eq 0 ] || [ $((decorations & 96)) -eq 0 ] || fail "$1 asks for the buttons: $mwm"
}

# The device chooser is such a dialog; Escape makes no document.
xdotool key ctrl+n
until_true active_is_not "$main" || fail "Ctrl+N showed no device chooser"
dialog_hints "the device chooser"
shot chooser
xdotool key Escape
until_true active_is "$main" || fail "the main window is not active after the device chooser"

# --- Add Image on b.kbm: b.kbm stays the active document throughout ---
xdotool key Menu
sleep 0.5
xdotool key Down Return
until_true active_matches '^Open$' || fail "Add Image showed no file dialog (active: '$(active_name)')"
sleep 1
shot open
active_document open b || fail "while the file dialog shows, b.kbm is not the active document"
# The file dialog takes keys once it has laid out its folder view; under load that takes a
# while, so the name is typed again while the dialog stays.
for _ in 1 2 3; do
    xdotool key ctrl+a
    xdotool type --delay 2 "$work/p1.bmp"
    xdotool key Return
    timeout=5 until_true active_matches '^Add Picture$' && break
done
active_matches '^Add Picture$' || fail "the Add Picture dialog did not show (active: '$(active_name)')"
add=$(xdotool getactivewindow)
sleep 0.5
shot add
active_document add b || fail "while Add Picture shows, b.kbm is not the active document"
# A click on the other document does not make it the active one.
xdotool mousemove "${body_a%,*}" "${body_a#*,}" click 1
sleep 0.5
shot clicked
active_document clicked b || fail "a click on a.kbm during Add Picture made it look active"
until_true active_is "$add" || fail "the Add Picture dialog lost the focus to '$(active_name)'"

# --- help from the dialog low on the screen opens wholly on the screen ---
xdotool windowmove "$add" 300 560
sleep 0.3
xdotool key F1
until_true active_matches 'Vistrel Help$' || fail "F1 in Add Picture: no help window (active: '$(active_name)')"
help=$(xdotool getactivewindow)
sleep 0.5
# The frame: the client's place and size widened by the window manager's frame extents.
client=$(xwininfo -id "$help" 2>/dev/null)
left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$client")
top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$client")
width=$(sed -n 's/.*Width: *//p' <<<"$client")
height=$(sed -n 's/.*Height: *//p' <<<"$client")
read -r fl fr ft fb < <(xprop -id "$help" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
left=$((left - ${fl:-0})) top=$((top - ${ft:-0}))
right=$((left + ${fl:-0} + width + ${fr:-0})) bottom=$((top + ${ft:-0} + height + ${fb:-0}))
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1280 ] && [ "$bottom" -le 1024 ] ||
    fail "the help window's frame reaches from $left,$top to $right,$bottom: not wholly on the 1280 x 1024 screen"
xdotool key --window "$help" ctrl+w 2>/dev/null
xdotool windowclose "$help" 2>/dev/null || xdotool windowunmap "$help"
until_true active_is "$add" || xdotool windowactivate "$add"

# --- closing the dialog gives the keys back to b.kbm ---
until_true active_is "$add" || fail "the Add Picture dialog is not active before Escape"
xdotool key Escape
until_true active_is "$main" || fail "the main window is not active after Add Picture"
sleep 0.5
shot closed
active_document closed b || fail "after Add Picture, b.kbm is not the active document"
xdotool key Delete
until_true active_is_not "$main" || fail "Delete asked nothing after Add Picture"
dialog_hints "the question box"
shot question
xdotool key Return
until_true active_is "$main" || fail "the main window is not active after the question"
xdotool key ctrl+s
until_true frames_are "$work/b.kbm" 2 || fail "the keys after Add Picture did not reach b.kbm"
frames_are "$work/a.kbm" 3 || fail "a.kbm was changed: $(frames "$work/a.kbm") frames"

# --- exit: each changed document is asked about while it is the active one ---
# b.kbm loses a frame unsaved; then a.kbm, made the active document, too.
remove_frame() {
    xdotool key Delete
    until_true active_is_not "$main" || fail "$1: Delete asked nothing"
    xdotool key Return
    until_true active_is "$main" || fail "$1: the main window is not active after the question"
    sleep 0.3
}
remove_frame "b.kbm"
xdotool key ctrl+Tab
sleep 0.5
shot switched
active_document switched a || fail "Ctrl+Tab did not make a.kbm the active document"
remove_frame "a.kbm"
# The window manager's close box (Alt+F4) asks as Exit does.
xdotool key alt+F4
asked=""
for n in 1 2; do
    until_true active_is_not "$main" || fail "exit: question $n did not show"
    sleep 0.5
    shot "exit$n"
    if active_document "exit$n" a; then
        asked+=a
    elif active_document "exit$n" b; then
        asked+=b
    else
        fail "exit: at question $n neither document is the active one alone"
    fi
    # No: discard the change; the next document is asked about.
    xdotool key n
    sleep 0.5
done
[ "$asked" = ab ] || [ "$asked" = ba ] || fail "exit: the questions were asked with '$asked' active"
until_true sh -c "! kill -0 $program 2>/dev/null" || fail "the program did not exit after both questions"
frames_are "$work/a.kbm" 3 && frames_are "$work/b.kbm" 2 || fail "No saved something"

if [ -n "${VISTREL_WM_SHOTS:-}" ]; then
    cp "$work"/*.png "$VISTREL_WM_SHOTS/" 2>/dev/null
fi
echo "PASSED"
exit 0
