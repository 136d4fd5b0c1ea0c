# A display of its own with a window manager, for the checks of the real program: sourced by
# them after they have checked their tools. Gives $work (a folder removed at exit), $pids
# (processes killed at exit), fail MESSAGE (with a screenshot when import is installed) and
# until_true COMMAND... (polls every 0.1 s for up to $timeout seconds, 10 unless set before).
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
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null 2>&1; then
        local shot="${TMPDIR:-/tmp}/$(basename "$0" .sh)_failed.png"
        import -window root "$shot" 2>/dev/null && echo "screenshot: $shot"
    fi
    exit 1
}

timeout=${timeout:-10}
until_true() {
    local tries=$((timeout * 10))
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.1
    done
}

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
