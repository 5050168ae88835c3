# The two commands a newcomer needs are `make play` and `make test`;
# the other targets are their steps, for day-to-day work.
BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-test
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
PLAY_ARGS      ?=

FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_TIME      ?= 240
SOAK_SEEDS     ?= 100
SOAK_JOBS      ?= $(JOBS)
SOAK_ARGS      ?=
BOARD_SOAK_SEEDS ?= 200
REPORT_DIR      ?= $(BUILD_DIR)/report
REPORT_LEVELS   ?= all
REPORT_POLICIES ?= greedy,lookahead
REPORT_JOBS     ?= $(JOBS)
REPORT_ARGS     ?=

.PHONY: play test deps configure build content test-build bench clean fuzz fuzz-build soak soak-board report curve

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

# Fuzzing and soaks are long runs of their own, not part of `make test`.
# `make fuzz` runs every libFuzzer target for a share of FUZZ_TIME seconds
# (all of them together); new corpus entries stay in $(FUZZ_BUILD_DIR).
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DLARDER_FUZZ=ON -DLARDER_BUILD_TESTS=OFF -DLARDER_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzz-targets

fuzz: fuzz-build
	scripts/run-fuzz $(FUZZ_BUILD_DIR) $(FUZZ_TIME)

# `make soak` plays every shipped level SOAK_SEEDS times with each policy
# under the sanitizer build, then replays the games on several threads.
soak: test-build
	$(TEST_BUILD_DIR)/bin/larder-soak --content content --seeds $(SOAK_SEEDS) --jobs $(SOAK_JOBS) \
		--report $(TEST_BUILD_DIR)/soak-report.txt $(SOAK_ARGS)

# The board soak: greedy and random bot games on levels 1-15, on the belt
# and portal levels 31-32, on the flamer, fire, water and oil levels 33-43 and
# on the shrimp, pepper, tofu and soup levels 44-55 and on the mixed kitchens
# of levels 56-113, seeds 1 to
# BOARD_SOAK_SEEDS each, with the game's tables, every frame's tiles and every
# idle board checked. Long, so not part of `make test` (which plays two
# seeds of each).
soak-board: build
	$(BUILD_DIR)/bin/larder-bot soak --first 1 --last 15 --seeds $(BOARD_SOAK_SEEDS) --jobs $(SOAK_JOBS)
	$(BUILD_DIR)/bin/larder-bot soak --first 31 --last 55 --seeds $(BOARD_SOAK_SEEDS) --jobs $(SOAK_JOBS)
	$(BUILD_DIR)/bin/larder-bot soak --first 56 --last 113 --seeds $(BOARD_SOAK_SEEDS) --jobs $(SOAK_JOBS)

# The difficulty report: every level with a map, the targets file's seeds
# (200), greedy and lookahead; CSV, summary and plots in REPORT_DIR. The test
# run plays its quick gate (a few seeds, greedy) instead.
report: build
	$(BUILD_DIR)/bin/larder-bot report --levels $(REPORT_LEVELS) --policy $(REPORT_POLICIES) \
		--jobs $(REPORT_JOBS) --out $(REPORT_DIR) $(REPORT_ARGS)

# The picture of the difficulty curve (docs/win-rate-curve.png): the designed
# win rate per level (content/levels/target-win-rates.txt) and the measured
# one (content/levels/win-rates.txt, from scripts/win-rates), both stages.
curve:
	scripts/win-rate-curve

bench: build
	$(BUILD_DIR)/bin/larder-bench

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(FUZZ_BUILD_DIR)
