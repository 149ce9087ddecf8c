# The two commands a new player or developer needs: `make run` and `make test`.
.PHONY: deps run test test-shuffled fuzz build-release build-debug build-asan clean

JOBS ?= $(shell nproc)

deps:
	@bash tools/setup/deps.sh

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

run: build-release
	./build/release/immortals $(ARGS)

# Every test, under the debug build and again under AddressSanitizer + UBSan.
test: build-debug build-asan
	ctest --preset debug -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Every test of the debug build in one process, shuffled, three times over (make test runs the same
# check without the slow whole-game tests, as ShuffledSuite).
test-shuffled: build-debug
	./build/debug/immortals_tests --gtest_shuffle --gtest_repeat=3

# Every fuzz target under libFuzzer (clang, ASan + UBSan) for SECONDS seconds each, starting from
# its committed corpus; new inputs gather in build/fuzz/work/, crashes in build/fuzz/artifacts/.
SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_all
	@bash tools/fuzz/run_all.sh build/fuzz $(SECONDS)

clean:
	rm -rf build
