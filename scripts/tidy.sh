#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the product code in build/'s compile database: the layers'
# sources and, through them, their headers; not the tests, benchmarks, fuzz targets nor what Qt's
# moc writes. Fails on any finding. Configures build/ first if it has never been.
#   scripts/tidy.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang-tidy
[[ -f build/compile_commands.json ]] || scripts/build.sh --configure-only
layers="base|db|data|config|ui|errors|datamodule|posting|adjust|app|command|history"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The compile database is GCC's: clang does not know its GCC-only warnings.
status=0
run-clang-tidy -p build -j2 -quiet -extra-arg=-Wno-unknown-warning-option \
  "^$(pwd)/($layers)/" >"$log" 2>&1 || status=$?
if ((status != 0)) || grep -qE "(warning|error):" "$log"; then
  grep -vE "^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed|Use -header-filter)" "$log"
  echo "tidy: clang-tidy has findings" >&2
  exit 1
fi
echo "tidy: no finding in $(grep -cE "^$(pwd)/($layers)/" <(sed -n 's/^ *"file": "\(.*\)".*/\1/p' build/compile_commands.json) || true) files"
