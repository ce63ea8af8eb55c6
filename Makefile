# Tessor Plano: the two doors for a fresh Debian 12 machine.
#   make run    install what is missing, build, run the example job
#   make test   install what is missing, build, run every test
BUILD    ?= build
JOBS     ?= $(shell nproc)
PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev qt6-svg-dev poppler-utils \
            libgtest-dev libgmock-dev libbenchmark-dev libboost-dev \
            python3-ezdxf python3-shapely clang libclang-rt-14-dev locales librecad

.PHONY: all deps configure build test fuzz tsan asan run clean

all: build

# Installs only the Debian packages that are not there yet; quick when all are.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -qq && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory fuzz

# libFuzzer targets (clang, ASan + UBSan) in build-fuzz/: each fuzz/fuzz_*.cpp
# runs FUZZ_SECONDS (30) seconds; one unchanged since its last clean run is skipped.
# fuzz_job runs in its strict mode (every result of a sound drawing must
# pass the check before export); FUZZ_STRICT=0 runs it without.
FUZZ_SECONDS ?= 30
FUZZ_STRICT ?= 1
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(JOBS) TESSOR_FUZZ_STRICT=$(FUZZ_STRICT) scripts/run_fuzz.sh

# The tests of the engine's threads built with ThreadSanitizer in build-tsan/
# (not part of `make test`): fails on any report.
tsan: deps
	TSAN_JOBS=$(JOBS) scripts/run_tsan.sh

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ (not part of `make test`): fails on any report.
asan: deps
	ASAN_JOBS=$(JOBS) scripts/run_asan.sh

run: build
	@if [ -x $(BUILD)/src/app/tessor ] && [ -x scripts/run_example.sh ]; then \
	  scripts/run_example.sh $(BUILD)/src/app/tessor; \
	else \
	  echo "Built the core libraries in $(BUILD)/."; \
	  echo "The program itself is not built yet: start it later as $(BUILD)/src/app/tessor."; \
	fi

clean:
	rm -rf $(BUILD) build-fuzz build-tsan build-asan
