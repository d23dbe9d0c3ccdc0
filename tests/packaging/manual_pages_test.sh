#!/usr/bin/env bash
# The manual pages: each renders without a warning, and each documents exactly the options its
# program's --help lists, so that a new or renamed option cannot leave the page behind.
#   manual_pages_test.sh REPO BIN
set -uo pipefail
pages="$1/packaging/man"
passed=0
failed=0
check() {  # check WHAT ACTUAL EXPECTED
  if [[ "$2" == "$3" ]]; then passed=$((passed + 1)); else
    echo "FAIL: $1: got '$2', expected '$3'"; failed=$((failed + 1)); fi
}
long_options() { grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' '; }

# page, and the program whose --help it follows (none: a program without options of its own)
while read -r page program; do
  source="$pages/$page.1"
  check "$page renders without warnings" \
    "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$source" 2>&1 >/dev/null)" ""
  documented=$(sed 's/\\-/-/g' "$source" | long_options)
  listed=""
  [[ -n "$program" ]] && listed=$("$program" --help | long_options)
  check "$page documents the options of --help" "$documented" "$listed"
done <<EOF_PAGES
contabiliza-contado
contabiliza-contado-crear-empresa $1/packaging/contabiliza-contado-crear-empresa
contabiliza-contado-contabilizar $2/contabiliza-contado-contabilizar
EOF_PAGES

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
