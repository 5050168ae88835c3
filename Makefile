# The two commands a newcomer needs are `make play` and `make test`;
# the other targets are their steps, for day-to-day work.
BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-test
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
PLAY_ARGS      ?=

SOAK_SEEDS     ?= 200

.PHONY: play test deps configure build content test-build bench soak-board clean

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARDER_BUILD_TESTS=OFF

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

content: build
	cmake --build $(BUILD_DIR) --target content -j $(JOBS)

play: content
	$(BUILD_DIR)/bin/larder-play --package-dir $(BUILD_DIR)/package $(PLAY_ARGS)

# Tests build with AddressSanitizer and UndefinedBehaviorSanitizer.
test-build: deps
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARDER_SANITIZE=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_BUILD_DIR) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# The board soak: greedy and random bot games on levels 1-15, seeds 1 to
# SOAK_SEEDS each, with the game's tables, every frame's tiles and every
# idle board checked. Long, so not part of `make test` (which plays two
# seeds of each).
soak-board: build
	$(BUILD_DIR)/bin/larder-bot soak --first 1 --last 15 --seeds $(SOAK_SEEDS) --jobs $(JOBS)

bench: build
	$(BUILD_DIR)/bin/larder-bench

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR)
