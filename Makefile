# Every target does its own set-up: missing Debian packages, configure, build.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps deps-sanitizers configure build run test test-asan test-tsan fuzz bench web clean \
	web-app web-serve web-test web-measure autoplay-depths

# What every test run gets: no display, no sound card.
TEST_ENV = ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Sanitizer builds: clang 14, AddressSanitizer and UndefinedBehaviorSanitizer, leaks checked
# at exit (sanitize/lsan.supp says what may be left out and why).
SAN_CXX ?= clang++-14
SAN_ENV = ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/sanitize/lsan.supp \
	ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

# Seconds each libFuzzer target runs for (all at once) in make fuzz.
FUZZ_TIME ?= 600
FUZZ_TARGETS = input_script scene template store services settings events saved_values \
	scene_list journey taps

all: build

deps:
	@scripts/install-deps

deps-sanitizers:
	@scripts/install-deps sanitizers

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/huedrop $(ARGS)

test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# Every test, then a long invincible autoplay run, all under the sanitizers.
test-asan: deps-sanitizers
	@cmake -S . -B $(BUILD)-asan -DCMAKE_CXX_COMPILER=$(SAN_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DHUEDROP_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && $(TEST_ENV) $(SAN_ENV) ctest --output-on-failure -j $(JOBS)
	$(TEST_ENV) $(SAN_ENV) $(BUILD)-asan/huedrop --headless --frames 20000 --seed 1 --autoplay \
		--invincible --report -

# Every test under ThreadSanitizer: pictures and sounds are made on worker threads while the
# game starts. sanitize/tsan.supp says what is left out and why.
TSAN_ENV = TSAN_OPTIONS=suppressions=$(CURDIR)/sanitize/tsan.supp:halt_on_error=1
test-tsan: deps-sanitizers
	@cmake -S . -B $(BUILD)-tsan -DCMAKE_CXX_COMPILER=$(SAN_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DHUEDROP_TSAN=ON >/dev/null
	@cmake --build $(BUILD)-tsan -j $(JOBS) --target huedrop_tests huedrop
	cd $(BUILD)-tsan && $(TEST_ENV) $(TSAN_ENV) ctest --output-on-failure -j $(JOBS)

# Builds the libFuzzer targets under fuzz/ and runs them; fails if any input broke a promise.
fuzz: deps-sanitizers
	@cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=$(SAN_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DHUEDROP_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_seeds $(addprefix fuzz_,$(FUZZ_TARGETS))
	$(TEST_ENV) $(SAN_ENV) scripts/fuzz $(BUILD)-fuzz $(FUZZ_TIME) $(FUZZ_TARGETS)

# The benchmarks, then the instructions a frame costs, counted by callgrind, over the seeded
# autoplay run to frame COST_FRAMES (at least 20000; counting 300 000 frames takes ten minutes).
COST_FRAMES ?= 300000
bench:
	@scripts/install-deps bench
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DHUEDROP_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target huedrop_bench huedrop huedrop_frame_cost huedrop_autoplay_depths
	ALSOFT_DRIVERS=null $(BUILD)-bench/huedrop_bench
	$(TEST_ENV) $(BUILD)-bench/huedrop_autoplay_depths --seeds $(SEEDS) --frames $(FRAMES) --jobs $(JOBS)
	scripts/frame-cost $(BUILD)-bench $(COST_FRAMES)

# How deep the autoplayer gets with the hazards on: deaths by cause and by chunk, and the
# depth each life reached, over SEEDS seeded runs of FRAMES frames.
SEEDS ?= 40
FRAMES ?= 60000
autoplay-depths: build
	$(TEST_ENV) $(BUILD)/huedrop_autoplay_depths --seeds $(SEEDS) --frames $(FRAMES) --jobs $(JOBS)

# The game for the browser, in build-web/: index.html, huedrop.js, huedrop.wasm and
# huedrop.data (the assets and fonts), with the files of web/. SDL2, SDL2_ttf, freetype, Box2D
# and SQLite are built for it from Debian's sources, once, into a cache outside the tree.
WEB_BUILD ?= build-web
# Debian's emscripten finds its optimiser's acorn among the system's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: deps
	@prefix=$$(JOBS=$(JOBS) scripts/install-web-deps --prefix) && \
		$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DHUEDROP_WEB_PREFIX=$$prefix -DBUILD_TESTING=OFF >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target huedrop
	@$(MAKE) --no-print-directory web-app

# The port make web-serve listens on (127.0.0.1 only).
PORT ?= 8080

# The page's files as they are now (the game's link copies them only when it relinks), the web
# app's home-screen icons, painted by the native build from the game's emblem, the service
# worker's cache named after this build, and Brotli and gzip copies for the server. make web
# ends with it.
web-app: configure
	@cp -p web/* $(WEB_BUILD)/
	@cmake --build $(BUILD) -j $(JOBS) --target huedrop_app_icons
	@$(BUILD)/huedrop_app_icons $(WEB_BUILD)
	@node scripts/web-pack.mjs $(WEB_BUILD)

web-serve: web
	@node scripts/web-serve.mjs $(WEB_BUILD) --port $(PORT)

# The web build in Debian's Chromium as a phone; screenshots land in $(WEB_BUILD)/test-output.
web-test: web
	@scripts/install-web-test-deps
	cd tests/web && HUEDROP_WEB_DIR=$(CURDIR)/$(WEB_BUILD) node --test --test-concurrency=1 serve.test.mjs web.test.mjs

# Sizes over the wire, start-up times and frame times of the web build in headless Chromium.
web-measure: web
	@scripts/install-web-test-deps
	@HUEDROP_WEB_DIR=$(CURDIR)/$(WEB_BUILD) node scripts/web-measure.mjs

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-tsan $(BUILD)-fuzz $(WEB_BUILD)
