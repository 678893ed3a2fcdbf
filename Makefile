# Two entry points for a fresh Debian 12 machine:
#   make run    install what is missing, build, start Dayleaf here
#   make check  install what is missing, build, run every test
# and make package, which builds dayleaf_VERSION_ARCH.deb here.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# make check SANITIZE=0 skips the second, sanitized test pass; FUZZ=1 adds a short fuzz run.
SANITIZE ?= 1
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run check package asan-check fuzz format check-format clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/dayleaf

check: build
	@SANITIZE=$(SANITIZE) FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/run-tests $(BUILD)

package: build
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/dayleaf_*.deb .

asan-check: deps
	@./scripts/run-tests --sanitize-only

fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) ./fuzz/run-fuzz

format:
	@find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

check-format:
	@./scripts/check-format

clean:
	rm -rf $(BUILD)
