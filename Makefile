# The two commands of the README. Both install what is missing first.
.PHONY: demo test setup build-test build-release clean

setup:
	tools/setup

test: setup
	cmake --preset default
	cmake --build --preset default
	ctest --preset default

build-release: setup
	cmake --preset release
	cmake --build --preset release

demo: build-release
	tools/demo

clean:
	rm -rf build
