# The two commands a new player or developer needs: `make run` and `make test`.
.PHONY: deps run test build-release build-debug build-asan clean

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

clean:
	rm -rf build
