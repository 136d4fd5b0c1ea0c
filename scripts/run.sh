#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it with any KBM files given.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target vistrel vistrel-cli vistrel_help
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Start Vistrel from a desktop session, or give it a virtual one:" >&2
  echo "  xvfb-run -a $0 $*" >&2
  exit 1
fi
exec "$root/build/src/vistrel" "$@"
