# Set-up: `make run` and `make test` install what is missing, build, and go.
BUILD ?= build
JOBS ?= $(shell nproc)

# The Debian packages, one need a line: RUN_PACKAGES builds and runs the programs,
# TEST_PACKAGES adds what the tests, the benchmarks and the web build need. A package goes
# in the list of the first target that needs it; tests/install/package_lists.sh checks both
# against the files a build reads.
RUN_PACKAGES += cmake g++ make pkg-config          # the build
RUN_PACKAGES += unifont                            # the glyphs
RUN_PACKAGES += libsdl2-dev libx11-dev libxext-dev  # the window host
RUN_PACKAGES += libncurses-dev                     # the terminal host
RUN_PACKAGES += libpng-dev libgif-dev              # screenshots and captures
RUN_PACKAGES += libutf8proc-dev                    # NFC of typed text
RUN_PACKAGES += nlohmann-json3-dev                 # bexta's JSON
RUN_PACKAGES += libicu-dev                         # bexta's Vietnamese order
RUN_PACKAGES += libical-dev                        # bexta's iCalendar

TEST_PACKAGES += libgtest-dev libgmock-dev          # the unit tests
TEST_PACKAGES += libbenchmark-dev                   # the benchmarks
TEST_PACKAGES += libxtst-dev xvfb                   # the window host on an X server
TEST_PACKAGES += xclip                              # the window's clipboard, set and read
TEST_PACKAGES += openbox x11-apps x11-utils         # full screen with a window manager and without
TEST_PACKAGES += desktop-file-utils groff-base      # desktop entries and man pages
TEST_PACKAGES += python3 python3-vobject            # bexta's vCard against another reader
TEST_PACKAGES += python3-icu                        # bexta's Vietnamese order against ICU's
TEST_PACKAGES += python3-icalendar                  # bexta's iCalendar against another reader
TEST_PACKAGES += clang libclang-rt-14-dev           # the fuzzers
TEST_PACKAGES += emscripten chromium                # the web build and its browser test
TEST_PACKAGES += npm                                # the web build's ical.js, from the npm registry
TEST_PACKAGES += xdotool                            # the X tests, bench/live and bench/veko in a window
TEST_PACKAGES += ibus-unikey ibus-gtk3              # Telex through IBus, in the page and the window
TEST_PACKAGES += imagemagick                        # screenshots of the X screen, by import

PREFIX ?= /usr/local
DESTDIR ?=
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all \
             -fno-omit-frame-pointer
FUZZERS = csv vcard json round_trip

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPC_WERROR=ON \
            -DCMAKE_INSTALL_PREFIX=$(PREFIX)
PROGRAMS = veko bexta pixen

.PHONY: deps test-deps programs build run test sanitize fuzz bench install pictures clean web \
        web-test golden

# Debian and its kin get what is missing through apt-get; elsewhere the list is shown. A
# name that an installed package provides (npm, with NodeSource's nodejs) is there.
define install_packages
	@if ! command -v dpkg-query >/dev/null; then \
	  echo "without dpkg-query, install these (or your system's equivalents) yourself:"; \
	  echo "  "$(1); exit 0; \
	fi; \
	missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || \
	    dpkg-query -W -f='$${Status} $${Provides},\n' 2>/dev/null | \
	      grep -Eq "^install ok installed (.*, )?$$p[ ,]" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_packages,$(RUN_PACKAGES))

test-deps:
	$(call install_packages,$(RUN_PACKAGES) $(TEST_PACKAGES))

# The programs alone. A new build folder is configured without the tests and the benchmarks;
# one that has them keeps them.
programs: deps
	$(CONFIGURE) $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DBUILD_TESTING=OFF) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

build: test-deps
	$(CONFIGURE) -DBUILD_TESTING=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: programs
	$(BUILD)/bin/veko

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory web-test

# The golden frames' hashes (tests/golden), rewritten from this build after a deliberate change.
golden: build
	python3 tools/golden.py update --bin $(BUILD)/bin --jobs $(JOBS)

# Debian's python3, which sees the modules apt-get installs (python3-icalendar).
PYTHON3 ?= $(shell [ -x /usr/bin/python3 ] && echo /usr/bin/python3 || echo python3)

# The programs in a web page: a static site in build-web/, built by Emscripten
# with the native build's generators.
export NODE_PATH = /usr/share/nodejs
web: build
	emcmake cmake -S . -B $(BUILD)/web -DCMAKE_BUILD_TYPE=Release -DKELPC_WERROR=ON \
	  -DHOST_TOOLS=$(abspath $(BUILD))/bin -DSITE_DIR=$(abspath build-web) >/dev/null
	cmake --build $(BUILD)/web -j $(JOBS)

# The same scripts in headless Chromium and in the native headless host; then Telex through
# IBus into the page in a Chromium window and into the native window.
web-test: web
	$(PYTHON3) tests/web/browser_test.py --site build-web --native $(BUILD)/bin --out $(BUILD)/web-test
	$(PYTHON3) tests/web/ime_test.py --site build-web --native $(BUILD)/bin --shots $(BUILD)/web-test/ime

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, in a build of their
# own; the tests that crash on purpose are left out.
sanitize: test-deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPC_WERROR=ON \
	  -DKELPC_TEST_FLAGS= \
	  -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE crash

# The records formats' readers and their round trip under libFuzzer, built by clang with
# AddressSanitizer, each for FUZZ_SECONDS; what they find goes to $(FUZZ_BUILD)/crash-*.
fuzz: test-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELPC_WERROR=ON -DKELPC_FUZZ=ON -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" >/dev/null
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f && \
	  $(FUZZ_BUILD)/bin/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/ \
	    -print_final_stats=1 $(FUZZ_BUILD)/corpus/$$f tests/fuzz/seeds/$$f || exit 1; \
	done

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

# Stripped, but for veko: cmake installs it as a file, its splash picture at its end.
install: programs
	cmake --build $(BUILD) -j $(JOBS) --target icons
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --strip

# The README's pictures, rendered headless.
pictures: programs
	sh tools/readme_pictures.sh $(BUILD)/bin docs

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-web
