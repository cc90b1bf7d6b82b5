# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test deps build-release build-debug bench fuzz clean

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

# Each libFuzzer target for FUZZ_SECONDS (one after the other); new inputs collect in build/fuzz/corpus/<target>,
# a crash stops the run and leaves its input in build/fuzz/artifacts/. The scene targets share fuzz/scene.dict and
# fuzz/seeds/scene plus the level's own files as seeds. See docs/fuzzing.md.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= scene_loader scene_frames stored_records remote_config
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/artifacts; \
	  case $$t in \
	    scene_*) inputs="-dict=fuzz/scene.dict build/fuzz/corpus/$$t fuzz/seeds/scene content/scenes content/templates";; \
	    *) inputs="build/fuzz/corpus/$$t fuzz/seeds/$$t";; \
	  esac; \
	  ./build/fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/artifacts/$$t- $$inputs || exit 1; \
	done

clean:
	rm -rf build
