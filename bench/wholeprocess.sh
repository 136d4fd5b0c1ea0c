# Sourced by the whole-process comparisons. Needs $work, a folder of the caller's.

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

