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

# Every target runs to its end, each with a TMPDIR of its own that is removed afterwards (a target
# that stops leaves its scratch files there); the run fails at the end when a target stopped, and
# the input that stopped it is in build/fuzz/artifacts/<target>/.
fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@stopped=; for f in build/fuzz/fuzz/fuzz_*; do \
	    [ -f "$$f" ] && [ -x "$$f" ] || continue; \
	    name=$$(basename $$f); corpus=build/fuzz/corpus/$$name; artifacts=build/fuzz/artifacts/$$name/; \
	    scratch=$(CURDIR)/build/fuzz/tmp/$$name; rm -rf $$scratch; \
	    mkdir -p $$corpus $$artifacts $$scratch; \
	    echo "== $$name ($(FUZZ_SECONDS) s)"; \
	    TMPDIR=$$scratch $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=$$artifacts $$corpus fuzz/seeds/$$name > build/fuzz/$$name.log 2>&1; \
	    rc=$$?; rm -rf $$scratch; \
	    tail -n 12 build/fuzz/$$name.log; [ $$rc -eq 0 ] || stopped="$$stopped $$name"; \
	done; \
	if [ -n "$$stopped" ]; then echo "stopped:$$stopped (inputs in build/fuzz/artifacts/)"; exit 1; fi

clean:
	rm -rf build
