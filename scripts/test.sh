#!/usr/bin/env bash
# Sets everything up and runs every test: the format check, clang-tidy, the fuzz targets, the
# Debian package's check, every CTest case (unit, Firebird (embedded and a loopback server) and
# UI), the same again built under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows
# cross build's unit tests under Wine. The last line is ctest's summary when a CTest case fails,
# else the Windows check's count of cases ("N passed, M failed").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/format-check.sh
scripts/build.sh
scripts/tidy.sh
scripts/fuzz.sh 20000
scripts/package.sh
(cd build && ctest --output-on-failure -j2 "$@")
scripts/sanitizer-check.sh "$@"
scripts/windows-check.sh
