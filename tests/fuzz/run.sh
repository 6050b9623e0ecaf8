#!/bin/bash
# Fuzzes the archive reader for a bounded time and prints what it covered.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS [--short]
#
# The seeds are real archives: small folders packed by vorl_pack in both
# forms, the build's own zumb.rina, and archives of the build's smallest
# assets appended to the head of build/zumbrina. The corpus grows in
# BUILD_DIR/tests/fuzz/corpus from run to run; crashes are written to
# BUILD_DIR/tests/fuzz/artifacts and make the script fail.
#
# --short (the run inside `make check`) fuzzes a throw-away copy of the seeds
# and skips the coverage report.
set -u
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR SECONDS [--short]" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=$2
short=${3:-}

fuzzer=$build/tests/fuzz/datafile_fuzz
coverage=$build/tests/fuzz/datafile_fuzz_coverage
pack=$build/tools/pack/vorl_pack
for tool in "$fuzzer" "$pack"; do
    [ -x "$tool" ] || { echo "fuzz: $tool is not built" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorl-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Seeds.
seeds=$scratch/seeds
mkdir -p "$seeds" "$scratch/tree/data/sub"
printf 'abc' >"$scratch/tree/a"
printf 'hello' >"$scratch/tree/bc"
printf 'story line\n' >"$scratch/tree/data/story.txt"
head -c 700 /dev/urandom >"$scratch/tree/data/title_01.jpg"
: >"$scratch/tree/data/sub/empty.wav"
head -c 64 /dev/urandom >"$scratch/host"
"$pack" --root "$scratch/tree" --output "$seeds/small.rina" "$scratch/tree" >/dev/null || exit 1
"$pack" --root "$scratch/tree" --host "$scratch/host" --output "$seeds/small-appended" "$scratch/tree" >/dev/null || exit 1
"$pack" --root "$scratch/tree" --output "$seeds/two.rina" "$scratch/tree/a" "$scratch/tree/bc" >/dev/null || exit 1
# A name of the longest length allowed, 1023 bytes: one byte away from a name without its end.
long=$scratch/long/$(printf 'n%.0s' $(seq 200))/$(printf 'a%.0s' $(seq 200))/$(printf 'm%.0s' $(seq 200))
long=$long/$(printf 'e%.0s' $(seq 200))/$(printf 'x%.0s' $(seq 219))
mkdir -p "$(dirname "$long")" && printf 'long' >"$long"
"$pack" --root "$scratch/long" --output "$seeds/long-name.rina" "$long" >/dev/null || exit 1
[ -f "$build/zumb.rina" ] && cp "$build/zumb.rina" "$seeds/zumb.rina"
if [ -f "$build/zumbrina" ] && [ -f "$build/zumbrina-assets.txt" ]; then
    # The smallest of the game's assets, up to 48 KiB, behind the first
    # kilobyte of the real executable.
    total=0
    : >"$scratch/small-assets.txt"
    while read -r size file; do
        total=$((total + size))
        [ "$total" -gt 49152 ] && break
        echo "$file" >>"$scratch/small-assets.txt"
    done < <(while read -r f; do [ -f "$f" ] && echo "$(stat -c %s "$f") $f"; done \
                 <"$build/zumbrina-assets.txt" | sort -n)
    head -c 1024 "$build/zumbrina" >"$scratch/elf-head"
    "$pack" --root "$build" --list "$scratch/small-assets.txt" --host "$scratch/elf-head" \
        --output "$seeds/assets-appended" >/dev/null || exit 1
    "$pack" --root "$build" --list "$scratch/small-assets.txt" \
        --output "$seeds/assets.rina" >/dev/null || exit 1
fi

artifacts=$build/tests/fuzz/artifacts
mkdir -p "$artifacts"
if [ "$short" = "--short" ]; then
    corpus=$scratch/corpus
else
    corpus=$build/tests/fuzz/corpus
fi
mkdir -p "$corpus"

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:quarantine_size_mb=32"
# One process, no more than 64 MiB for any single allocation: the reader must
# never ask for more than the file holds.
echo "== fuzzing the archive reader for $seconds s (seeds: $(ls "$seeds" | tr '\n' ' '))"
"$fuzzer" "$corpus" "$seeds" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=64 \
    -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    >"$scratch/fuzz.log" 2>&1
status=$?
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|ERROR|SUMMARY|Test unit written' "$scratch/fuzz.log"
if [ $status -ne 0 ]; then
    tail -n 60 "$scratch/fuzz.log"
    echo "fuzz: the reader failed; the input is in $artifacts (make it a test in tests/datafile_test.cpp)" >&2
    exit 1
fi
echo "fuzz: clean after $seconds s, corpus of $(ls "$corpus" | wc -l) inputs in $corpus"

[ "$short" = "--short" ] && exit 0

# What the corpus covers of the reader, counted by llvm-cov.
llvm_cov=$(command -v llvm-cov-14 || command -v llvm-cov || true)
llvm_profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata || true)
if [ ! -x "$coverage" ] || [ -z "$llvm_cov" ] || [ -z "$llvm_profdata" ]; then
    echo "fuzz: no coverage report (needs $coverage, llvm-cov and llvm-profdata)"
    exit 0
fi
LLVM_PROFILE_FILE="$scratch/replay.profraw" "$coverage" -runs=0 "$corpus" "$seeds" >/dev/null 2>&1
"$llvm_profdata" merge -sparse "$scratch/replay.profraw" -o "$scratch/replay.profdata" || exit 1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
echo "== coverage of the archive reader by the corpus"
"$llvm_cov" report "$coverage" -instr-profile="$scratch/replay.profdata" -show-functions \
    "$source_dir/src/datafile.cpp"
