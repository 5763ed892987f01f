#pragma once
// The module's C-linkage entry points, the only symbols the shared library
// exports.
#define RASTREIO_EXPORT extern "C" __attribute__((visibility("default")))

RASTREIO_EXPORT void LibExit();
