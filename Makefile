# A thin front for CMake.
#   make           the programs, their manual pages and the portable programs
#   make demo      installs what the build lacks (tools/install-packages.sh
#                  build), then runs quolvarn on a copy of the sample board
#   make test      installs what the tests lack (tools/install-packages.sh
#                  test), then every test in a normal and in a sanitizer
#                  build, the fuzzers
#   make install   PREFIX=/usr/local (and DESTDIR=) the programs, stripped
#   make package   the Debian package and the portable .tar.gz in build/
#   make bench     benchmarks, the programs' cold build time among them;
#                  BENCH="run portable" runs only those (bench/bench_NAME.sh)
# The test suite and the fuzzers are built by `make test` (and `make build`,
# the developer's build of the programs and the test binary) only.
BUILD        ?= build
BUILD_ASAN   ?= build-asan
BUILD_FUZZ   ?= build-fuzz
PREFIX       ?= /usr/local
DESTDIR      ?=
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS  ?=
WERROR       ?= OFF
FUZZ_SECONDS ?= 20
BENCH        ?=

# Without CMake nothing is configured: say which package brings it.
NEED_CMAKE = @command -v cmake >/dev/null 2>&1 || { \
  echo "make needs CMake: as root, apt-get install cmake g++ make libpng-dev zlib1g-dev (or run tools/install-packages.sh build)" >&2; \
  exit 1; }
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUOLVARN_WERROR=$(WERROR) $(CMAKE_FLAGS)

.PHONY: all programs build test packages-build packages-test test-normal \
        test-asan fuzz demo install package bench clean

all: programs

programs:
	$(NEED_CMAKE)
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target programs

# The programs and the test binary (BUILD_TESTING needs GoogleTest).
build:
	$(NEED_CMAKE)
	$(CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

# The packages first, then the builds that need them.
test: packages-test
	$(MAKE) test-normal test-asan fuzz

# What a fresh Debian or Ubuntu lacks, installed as root, through sudo, or
# told as the apt-get line to run.
packages-build:
	sh tools/install-packages.sh build

packages-test:
	sh tools/install-packages.sh test

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DQUOLVARN_SANITIZE=ON -DBUILD_TESTING=ON -DQUOLVARN_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# libFuzzer targets, built with clang, all run side by side for a bounded
# time; a failing one shows the end of its log.
fuzz:
	CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOLVARN_FUZZ=ON -DBUILD_TESTING=OFF -DQUOLVARN_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@set -e; pids=""; \
	for f in $(BUILD_FUZZ)/*_fuzzer; do \
	  [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); mkdir -p $(BUILD_FUZZ)/corpus/$$name; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 $(BUILD_FUZZ)/corpus/$$name fuzz/seeds/$$name \
	    2>$(BUILD_FUZZ)/$$name.log & \
	  pids="$$pids $$!:$$name"; \
	done; \
	status=0; \
	for entry in $$pids; do \
	  pid=$${entry%%:*}; name=$${entry#*:}; \
	  if ! wait $$pid; then \
	    echo "$$name failed:"; tail -50 $(BUILD_FUZZ)/$$name.log; status=1; \
	  fi; \
	done; \
	exit $$status

demo: packages-build
	$(MAKE) programs
	sh tools/demo.sh $(BUILD)

install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

package: programs
	cd $(BUILD) && cpack

bench: programs
	JOBS=$(JOBS) sh bench/run.sh $(BUILD) $(BENCH)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
