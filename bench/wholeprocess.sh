# Sourced by the whole-process comparisons once $build names the build folder: finds the
# program in it ($cli) and makes a folder for the run ($work), removed when the script ends.
cli=$build/src/vistrel-cli
[ -x "$cli" ] || cli=$build/vistrel-cli
[ -x "$cli" ] || { echo "vistrel-cli not found in $build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure COMMAND...: prints "seconds peak_kilobytes" of one run of the command, its output
# dropped; a failing run prints its errors to stderr and nothing to stdout, so that the caller's
# `read` of it fails and `set -e` ends the script.
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        cat "$work/stderr" >&2
        return 1
    }
    cat "$work/time"
}

