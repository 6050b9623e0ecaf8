#!/bin/bash
# The whole test suite: the normal build (warnings are errors) and a second
# build under AddressSanitizer and UndefinedBehaviorSanitizer, both run by
# CTest inside one private X server (tests/with-x.sh).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
build_asan=${2:-build-asan}
jobs=$(nproc)

cmake -S . -B "$build" -DVORL_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
cmake -S . -B "$build_asan" -DVORL_WERROR=ON -DVORL_SANITIZE=ON -DVORL_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build_asan" -j "$jobs"

asan_dir=$(cd "$build_asan" && pwd)
sanitizer_env=(
    "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0"
    "LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    # Shared modules stay loaded to the end (tests/support/keep_modules.c).
    "LD_PRELOAD=$asan_dir/tests/libvorl_keep_modules.so"
)

./tests/with-x.sh bash -c '
    set -u
    status=0
    echo "== tests: $1"
    ctest --test-dir "$1" --output-on-failure -j 2 || status=1
    echo "== tests under sanitizers: $2"
    env "${@:3}" ctest --test-dir "$2" --output-on-failure -j 2 || status=1
    exit $status
' run "$build" "$build_asan" "${sanitizer_env[@]}"
