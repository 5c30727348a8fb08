# Entry points of the project. Each target installs what is missing, then drives a CMake preset.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: setup demo test bench fuzz clean

setup:
	@scripts/setup

demo: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target syncbridge qvseed syncbridge_make_server
	syncbridge/demo/run_demo.sh build/release build/demo

test: setup
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

bench: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	    echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz/fuzz_*; do \
	    [ -f "$$f" ] && [ -x "$$f" ] || continue; \
	    name=$$(basename $$f); corpus=build/fuzz/corpus/$$name; artifacts=build/fuzz/artifacts/$$name/; \
	    mkdir -p $$corpus $$artifacts; \
	    echo "== $$name ($(FUZZ_SECONDS) s)"; \
	    $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$$artifacts \
	        $$corpus fuzz/seeds/$$name > build/fuzz/$$name.log 2>&1; rc=$$?; \
	    tail -n 12 build/fuzz/$$name.log; [ $$rc -eq 0 ] || exit 1; \
	done

clean:
	rm -rf build
