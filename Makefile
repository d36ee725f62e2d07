BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all run test bench install-deps configure build format clean

all: build

install-deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | install-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: install-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: install-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/velmo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target velmo_bench -j $(JOBS)
	$(BUILD)/velmo_bench

format: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target format

clean:
	rm -rf $(BUILD)
