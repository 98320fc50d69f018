# Set-up: `make run` and `make test` install what is missing, build, and go.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config libsdl2-dev libpng-dev libncurses-dev \
           libgtest-dev libgmock-dev libbenchmark-dev unifont \
           libutf8proc-dev nlohmann-json3-dev libgif-dev desktop-file-utils groff-base \
           emscripten chromium python3 python3-vobject
PREFIX ?= /usr/local
DESTDIR ?=
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build run test bench install clean web web-test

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

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) build-web
