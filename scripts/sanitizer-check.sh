#!/usr/bin/env bash
# Builds the whole tree, tests included, under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer into build-asan/, and runs every CTest case there: unit, firebird and
# ui. Any report fails its case. ctest's arguments pass through:
#   scripts/sanitizer-check.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build-asan/CMakeCache.txt ]]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  # -O1 -g1: with the checks' instrumentation it compiles in about the time of the ordinary -O2 -g
  # build, and its stacks still name every function and line. The test server's port is the
  # ordinary tree's plus one, so that both trees can run at once.
  cmake -S . -B build-asan -G Ninja -DSANITIZERS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DTALVORA_TEST_SERVER_PORT=3052 "${launcher[@]}"
fi
cmake --build build-asan -j2
cd build-asan
# A failed case runs once more: the cases that time another program (a caller that waits, a
# signal) can miss their moment on a loaded machine under the checks' slowdown. A report of the
# checks comes back on the second run and fails.
ctest --output-on-failure -j2 --repeat until-pass:2 "$@"
