#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and
# widget tests, the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh"

echo "== Build (RelWithDebInfo)"
# Line tables are debug information enough for the tests' backtraces, and much quicker to make.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$root/build" -j "$jobs"

echo "== Build (core, AddressSanitizer + UndefinedBehaviorSanitizer, fuzz targets)"
# Optimised a little, as AddressSanitizer advises, so that the fuzz runs get far and the
# resampling tests end soon; the tests' own files stay unoptimised.
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_COMPILER=clang++ -DVISTREL_CORE_ONLY=ON -DVISTREL_SANITIZE=ON -DVISTREL_FUZZ=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
echo "== Tests"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" || status=1
echo "== Core tests under sanitizers on the plain C++ loops, and fuzz runs"
# The run above took the best vector loops this processor has; this one takes
# the plain ones (the path tests still compare every path).
VISTREL_CPU_PATH=plain ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" || status=1
exit $status
