# The two set-up commands of the README, and a few conveniences.
BUILD ?= build
DATA ?=

.PHONY: run test test-asan fuzz build deps clean desktop-starts deb

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$$(nproc)

# Installs, builds and starts Quillvane on its default data folder.
run: build
	$(BUILD)/app/quillvane/quillvane $(if $(DATA),--data $(DATA))

# Installs, builds and runs every test (starting Xvfb, a window manager, a session bus).
test:
	scripts/run-tests $(BUILD)

# The same under AddressSanitizer and UndefinedBehaviorSanitizer (warnings not fatal here:
# g++ 12 reports false -Wrestrict warnings in sanitized builds).
test-asan:
	scripts/run-tests build-asan -DQV_SANITIZE=ON -DQV_WERROR=OFF

# Each text parser's libFuzzer target for a minute under ASan/UBSan (clang, build-fuzz/);
# not part of make test.
fuzz: deps
	scripts/run-fuzz build-fuzz 60

# The Debian package quillvane_VERSION_ARCH.deb in $(BUILD)/ (CPack's DEB generator).
deb: build
	cd $(BUILD) && cpack -G DEB

# Starts the test desktop 20 times on two loaded cores; every start must come up. Not part of
# make test: its load would slow the tests running beside it.
desktop-starts: deps
	scripts/check-desktop-starts 20

clean:
	rm -rf $(BUILD) build-asan build-fuzz
