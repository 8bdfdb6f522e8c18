# The two commands of the README. Everything else is plain CMake presets.
.PHONY: run test deps build-release build-dev bench package format clean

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

# The Debian package: build/package/burrow_<version>_<arch>.deb, from a release build of the game
# alone (the package preset).
package: deps
	cmake --preset package
	cmake --build --preset package -j $(JOBS) --target package

bench: build-release
	./build/release/bench/burrow_bench

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
