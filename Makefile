# Every target does its own set-up: missing Debian packages, configure, build.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/huedrop $(ARGS)

test: build
	cd $(BUILD) && ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DHUEDROP_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target huedrop_bench huedrop
	ALSOFT_DRIVERS=null $(BUILD)-bench/huedrop_bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench
