# The two entry points of the README: `make run` and `make check`.
BUILD := build
JOBS  := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run check check-asan soak bench package install deps test-deps clean

all: build

deps:
	@sh scripts/deps.sh

test-deps:
	@sh scripts/deps.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/tsuzuripo

check: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The in-process suites, the random run among them, under ASan and UBSan. Any report fails.
ASAN_BUILD := build-asan
check-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTSUZURIPO_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest -L unit --output-on-failure -j $(JOBS)

# Figures, not tests: start-up and memory against a bare Qt window, then in-process timings.
bench: test-deps build
	/usr/bin/python3 bench/startup.py $(BUILD)/bin/tsuzuripo $(BUILD)/bin/bare_window $${RUNS:-15}
	sh bench/inprocess.sh ./$(BUILD)/bin/bench_inprocess

# The random run at full length; SEED=n replays a run.
soak: build
	TSUZURIPO_EVENTS=10000 TSUZURIPO_SEED=$${SEED:-20261220} QT_QPA_PLATFORM=offscreen \
		./$(BUILD)/bin/tst_random -maxwarnings 0

# A .deb for Debian 12 in $(BUILD)/; install it with: apt-get install ./$(BUILD)/tsuzuripo_*.deb
package: build
	@sh scripts/deps.sh package
	cd $(BUILD) && cpack -G DEB

# Into /usr/local, or wherever PREFIX says.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
