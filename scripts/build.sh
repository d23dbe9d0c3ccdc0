#!/usr/bin/env bash
# Configures (once) and builds into build/; a second run only rebuilds what changed. Compiles
# through ccache when it is installed.
#   scripts/build.sh [target...]    (default: everything)
#   scripts/build.sh --configure-only
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build/CMakeCache.txt ]]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
[[ "${1:-}" == --configure-only ]] && exit 0
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j2 "${targets[@]}"
