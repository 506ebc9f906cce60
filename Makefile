# The two entry points of the README: `make run` and `make check`.
BUILD := build
JOBS  := $(shell nproc 2>/dev/null || echo 2)
# Extra configure flags, e.g. CMAKE_FLAGS=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON as CI sets them.
CMAKE_FLAGS ?=

.PHONY: all build configure test-build run check check-ime check-asan soak bench package install \
	deps test-deps clean

all: build

deps:
	@sh scripts/deps.sh

test-deps:
	@sh scripts/deps.sh test

# Configure runs every time (it is quick when nothing changed), so a configure that failed is
# simply tried again. A first configure leaves the tests out; `make check` turns them on, and
# later runs keep whatever the cache holds.
configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) \
		$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test-build: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/tsuzuripo

check: test-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the input-method runs of make check: Japanese typed into the pad through ibus and Mozc.
check-ime: test-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -R '^e2e_test_ime'

# The in-process suites, the random run among them, under ASan and UBSan. Any report fails.
ASAN_BUILD := build-asan
check-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTSUZURIPO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest -L unit --output-on-failure -j $(JOBS)

# Figures, not tests: start-up and memory against a bare Qt window, then in-process timings.
bench: test-build
	/usr/bin/python3 bench/startup.py $(BUILD)/bin/tsuzuripo $(BUILD)/bin/bare_window $${RUNS:-15}
	sh bench/inprocess.sh ./$(BUILD)/bin/bench_inprocess
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/bench_typeset
	/usr/bin/python3 bench/startup.py $(BUILD)/bin/tsuzuripo-binsen $(BUILD)/bin/bare_window $${RUNS:-15}
	sh bench/inprocess.sh ./$(BUILD)/bin/bench_pad
	sh bench/inprocess.sh ./$(BUILD)/bin/bench_drafts
	./$(BUILD)/bin/bench_addressbook
	./$(BUILD)/bin/bench_merge
	/usr/bin/python3 bench/chromium_cards.py $(BUILD)/bin/tsuzuripo-binsen $${CARDS:-100 1000}
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/bench_bookwindow
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/bench_postcodefill

# The random run at full length, then 50,000 fuzzed drafts; SEED=n replays a run.
soak: test-build
	TSUZURIPO_EVENTS=10000 TSUZURIPO_SEED=$${SEED:-20261220} QT_QPA_PLATFORM=offscreen \
		./$(BUILD)/bin/tst_random -maxwarnings 0
	TSUZURIPO_EVENTS=50000 TSUZURIPO_SEED=$${SEED:-20261220} QT_QPA_PLATFORM=offscreen \
		./$(BUILD)/bin/tst_fuzz_drafts -maxwarnings 0

# A .deb for Debian 12 in $(BUILD)/; install it with: apt-get install ./$(BUILD)/tsuzuripo_*.deb
package: build
	@sh scripts/deps.sh package
	cd $(BUILD) && cpack -G DEB

# Into /usr/local, or wherever PREFIX says. It installs what `make` built and builds nothing
# itself, so `sudo make install` neither runs apt-get nor leaves root's files in the build.
PREFIX ?= /usr/local
install:
	@test -f $(BUILD)/bin/tsuzuripo || { echo "Nothing built yet: run make first." >&2; exit 1; }
	cmake --install $(BUILD) --prefix $(PREFIX)
	@if [ -n "$${SUDO_UID:-}" ]; then chown "$$SUDO_UID:$$SUDO_GID" $(BUILD)/install_manifest*.txt; fi

clean:
	rm -rf $(BUILD)
