# Set-up: `make run` and `make test` install what is missing, build, and go.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config libsdl2-dev libx11-dev libxext-dev libpng-dev \
           libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev unifont \
           libutf8proc-dev libicu-dev nlohmann-json3-dev libgif-dev desktop-file-utils groff-base \
           python3-icu \
           emscripten chromium python3 python3-vobject xvfb xdotool libxtst-dev \
           clang libclang-rt-14-dev libical-dev python3-icalendar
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

.PHONY: deps build run test sanitize fuzz bench install pictures clean web web-test golden

# Debian and its kin get what is missing through apt-get; elsewhere the list is shown.
deps:
	@if ! command -v dpkg-query >/dev/null; then \
	  echo "without dpkg-query, install these (or your system's equivalents) yourself:"; \
	  echo "  $(PACKAGES)"; exit 0; \
	fi; \
	missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPC_WERROR=ON \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/veko

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory web-test

# The golden frames' hashes (tests/golden), rewritten from this build after a deliberate change.
golden: build
	python3 tools/golden.py update --bin $(BUILD)/bin --jobs $(JOBS)

# The programs in a web page: a static site in build-web/, built by Emscripten
# with the native build's generators.
export NODE_PATH = /usr/share/nodejs
web: build
	emcmake cmake -S . -B $(BUILD)/web -DCMAKE_BUILD_TYPE=Release \
	  -DHOST_TOOLS=$(abspath $(BUILD))/bin -DSITE_DIR=$(abspath build-web) >/dev/null
	cmake --build $(BUILD)/web -j $(JOBS)

# The same scripts in headless Chromium and in the native headless host.
web-test: web
	python3 tests/web/browser_test.py --site build-web --native $(BUILD)/bin --out $(BUILD)/web-test

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, in a build of their
# own; the tests that crash on purpose are left out.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPC_WERROR=ON \
	  -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE crash

# The records formats' readers and their round trip under libFuzzer, built by clang with
# AddressSanitizer, each for FUZZ_SECONDS; what they find goes to $(FUZZ_BUILD)/crash-*.
fuzz: deps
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

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# The README's pictures, rendered headless.
pictures: build
	sh tools/readme_pictures.sh $(BUILD)/bin docs

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-web
