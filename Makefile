# The two commands of the README, `make run` and `make test` (./veltrane-dev first
# installs make where it is missing).
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
PREFIX     ?= $(HOME)/.local

.PHONY: deps build run test test-asan bench tidy install uninstall deb clean

# Running needs the build set only; the tests and benchmarks add theirs, with chronyd
# unpacked into the build folder that they use.
DEPS_SET = run
DEPS_DIR = $(BUILD)
test bench tidy: DEPS_SET = test
test-asan: DEPS_SET = test
test-asan: DEPS_DIR = $(ASAN_BUILD)

deps:
	@bash scripts/install-deps $(DEPS_SET) $(DEPS_DIR)

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./veltrane

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_STRICT=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	@bash bench/run-benchmarks $(BUILD)

# Static analysis of the program's sources with the checks of .clang-tidy; not part of
# `make test`. Any finding fails it.
tidy: build
	run-clang-tidy-19 -p $(BUILD) -quiet -j $(JOBS) '$(CURDIR)/src/'

# For the current user by default: the program to $(PREFIX)/share/veltrane, the menu
# entry, the icons and the software centre's description under $(PREFIX)/share.
install: build
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@sh scripts/uninstall "$(PREFIX)"

# The Debian package veltrane_<version>_<arch>.deb, built by Debian's tools from a copy
# of the sources into $(BUILD)/deb and checked with lintian.
deb:
	@bash scripts/install-deps deb
	@JOBS=$(JOBS) bash scripts/build-deb $(BUILD)/deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
