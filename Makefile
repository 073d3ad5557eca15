# The two set-up commands of the README, and a few conveniences.
BUILD ?= build
DATA ?=

.PHONY: run test test-asan build deps clean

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

clean:
	rm -rf $(BUILD) build-asan
