# The two commands of the README. Everything else is plain CMake presets.
.PHONY: run test deps build-release build-dev bench format clean

JOBS ?= $(shell nproc)

deps:
	./scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

run: build-release
	./build/release/app/burrow $(ARGS)

test: build-dev
	ctest --preset dev

bench: build-release
	./build/release/bench/burrow_bench

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
