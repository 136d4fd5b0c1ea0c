# Sourced by the checks of the real program before anything else: need_tools TOOL... skips the
# check (exit 77) when one of the tools is not installed, naming the packages that bring them.
need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: '$tool' is not installed (packages xvfb openbox xdotool x11-utils imagemagick)"
            exit 77
        fi
    done
}
