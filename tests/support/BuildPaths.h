#pragma once
// The checkout's and the build's folders, for tests and benchmarks that read the sources or
// the generated demo data. Every test and benchmark object sees this header first (a forced
// include), and only BuildPaths.cpp holds the paths themselves: the other objects come out
// the same whatever folder the checkout is in, so the compiler cache reuses them in a clone.
const char* GameSourceDir();
const char* GameBinaryDir();

#define GAME_SOURCE_DIR GameSourceDir()
#define GAME_BINARY_DIR GameBinaryDir()
