#!/bin/bash
# The editor started with the toolkit's own options (Xvfb + openbox, xdotool):
# each, with its argument, starts the editor and its main window shows, rather
# than printing the help or the version. -visual is read by the X11 platform only.
#
# Usage: qt_options_test.sh VISTREL
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u
vistrel=$1

source "$(dirname "$0")/needtools.sh"
need_tools Xvfb openbox xdotool xprop

timeout=20
# --- a display of its own, with a window manager ---
source "$(dirname "$0")/xsession.sh"

printf 'QMainWindow { }\n' >"$work/plain.qss"
mkdir "$work/plugins"
visual=$(xdpyinfo 2>/dev/null | sed -n 's/^ *default visual id: *//p' | head -1)

check() {
    local name=$1
    shift
    local log="$work/$name.log"
    QT_QPA_PLATFORM=xcb "$vistrel" "$@" >"$log.out" 2>"$log.err" &
    local pid=$!
    pids+=($pid)
    local shown=""
    find_window() {
        kill -0 "$pid" 2>/dev/null || return 0
        shown=$(xdotool search --onlyvisible --pid "$pid" --name '^Tellanor Vistrel' 2>/dev/null | head -1)
        [ -n "$shown" ]
    }
    until_true find_window || fail "$*: the main window did not show"
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        fail "$*: the editor exited ($?) instead of starting: $(cat "$log.out" "$log.err")"
    fi
    [ -s "$log.out" ] && fail "$*: the editor printed on standard output: $(cat "$log.out")"
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo "ok: $*"
}

check reverse -reverse
check visual -visual "${visual:-0x21}"
check stylesheet -stylesheet "$work/plain.qss"
check platformtheme -platformtheme x
check platformpluginpath -platformpluginpath "$work/plugins"
check all -reverse -platformtheme x -stylesheet "$work/plain.qss" -platformpluginpath "$work/plugins"

echo "PASSED"
exit 0
