#!/bin/bash
# Runs every benchmark program of a build, each in a fresh working folder
# (they write the framework's log there), and prints their figures.
# Usage: bench/run.sh [build folder]; `make bench` runs it inside tests/with-x.sh,
# since the benchmarks open OpenGL windows.
set -u
build=$(cd "${1:-build}" && pwd) || exit 1
status=0
found=0
for exe in "$build"/bench/*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    found=1
    echo "== $(basename "$exe")"
    work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-bench.XXXXXX")
    (cd "$work" && "$exe") || { echo "bench: $(basename "$exe") failed" >&2; status=1; }
    rm -rf "$work"
done
[ "$found" = 1 ] || { echo "bench: no benchmark programs in $build/bench" >&2; exit 1; }
exit $status
