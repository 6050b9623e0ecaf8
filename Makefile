# Wrapper around CMake. `make play` and `make check` install what is missing first.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure play check test bench fuzz listen clean sheet

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@./tools/deps.sh

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

play: deps all
	./tools/play.sh $(BUILD)

# Every test, in a normal build with warnings as errors and again under
# AddressSanitizer and UndefinedBehaviorSanitizer, inside a private X server.
check: deps
	./tests/run.sh $(BUILD) $(BUILD_ASAN)

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS)
	./tests/with-x.sh ./bench/run.sh $(BUILD)

# The archive reader under libFuzzer for FUZZ_SECONDS, then what it covered.
FUZZ_SECONDS ?= 60
fuzz: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target zumbrina_archive datafile_fuzz datafile_fuzz_coverage
	./tests/fuzz/run.sh $(BUILD) $(FUZZ_SECONDS)

# The music and every sample as WAV files with spectrograms, in $(BUILD)/audio/.
listen: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target listen

# A contact sheet of every generated picture, font and text: $(BUILD)/sheet.png
sheet: configure
	cmake --build $(BUILD) -j $(JOBS) --target sheet

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
