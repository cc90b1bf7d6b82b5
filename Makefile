# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test deps build-release build-debug bench clean

deps:
	@scripts/install-deps

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build-release
	./build/release/crudeworks $(ARGS)

test: build-debug
	ctest --preset debug

bench: build-release
	@for b in build/release/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
