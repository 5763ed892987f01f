# The two commands of the README. Both install what is missing first.
# `make deb` builds the Debian package (see tools/deb).
.PHONY: demo test setup build-test build-release deb clean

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

deb: setup
	tools/deb

clean:
	rm -rf build
