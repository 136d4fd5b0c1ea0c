#!/bin/bash
# The editor started with the toolkit's own options (Xvfb + openbox, xdotool):
# each, with its argument, starts the editor and its main window shows, rather
# than printing the help or the version. -visual is read by the X11 platform only.
#
# Usage: qt_options_test.sh VISTREL
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u
vistrel=$1

for tool in Xvfb openbox xdotool xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: '$tool' is not installed (packages xvfb openbox xdotool x11-utils)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Polls "$@" every 0.1 s for up to $timeout seconds.
timeout=20
until_true() {
    local tries=$((timeout * 10))
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.1
    done
}

# --- a display of its own, with a window manager ---
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
until_true test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
until_true sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not start"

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
