# The two commands of the README. Everything else is plain CMake presets.
.PHONY: run test deps build-release build-dev bench package format clean fuzz soak kill-test

JOBS ?= $(shell nproc)

deps:
	./scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# Without a display: the demo scenario, headless, telling what happens step by step.
run: build-release
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$(ARGS)" ]; then \
	  ./build/release/app/burrow --scenario content/scenarios/demo.scn; \
	else \
	  ./build/release/app/burrow $(ARGS); \
	fi

test: build-dev
	ctest --preset dev

# libFuzzer on every fuzz target for FUZZ_SECONDS each (clang is installed on the way).
fuzz: deps
	./scripts/fuzz.sh

# Hours of headless play with memory sampled (SOAK_HOURS of game time), and 1,000 kills.
SOAK_HOURS ?= 8
soak: build-release
	./scripts/soak.sh $(SOAK_HOURS)

kill-test: build-release build-dev
	./scripts/kill-test.sh

# The Debian package: build/package/burrow_<version>_<arch>.deb, from a release build of the game
# alone (the package preset).
package: deps
	cmake --preset package
	cmake --build --preset package -j $(JOBS) --target package

# The window's rows need a display: without one they run in a virtual one (xvfb-run), 1280x720.
bench: build-release
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1280x720x24" ./build/release/bench/burrow_bench \
	    --benchmark_repetitions=5 $(BENCH_ARGS); \
	else \
	  ./build/release/bench/burrow_bench --benchmark_repetitions=5 $(BENCH_ARGS); \
	fi

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
