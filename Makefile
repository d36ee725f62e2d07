BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all run test bench bench-build deb install-deps configure build format format-check clean

all: build

# SKIP_DEPS=1 skips the package check, for machines that are not Debian and bring their own.
install-deps:
ifneq ($(SKIP_DEPS),1)
	@bash scripts/install-deps
endif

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

bench-build: build
	cmake --build $(BUILD) --target velmo_bench -j $(JOBS)

bench: bench-build
	$(BUILD)/velmo_bench

# The Debian package velmo_<version>_amd64.deb, in $(BUILD).
deb: build
	cd $(BUILD) && cpack -G DEB

FORMAT_FILES = $(shell find src tests bench tools -name '*.cpp' -o -name '*.h')

format: install-deps
	@clang-format -i $(FORMAT_FILES)

format-check: install-deps
	@clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD)
