#!/usr/bin/env bash
# Fails when a tracked C++ file differs from .clang-format; lists each difference.
#   scripts/format-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: $(git ls-files '*.cpp' '*.h' | wc -l) files as .clang-format wants"
