#!/usr/bin/env bash
# The demo's locale on a machine that has only C and C.UTF-8: generated when missing, and the
# command run under it without a warning, its C library formatting day-first; left alone when
# present; an unknown name refused. Runs as root over a private copy of the machine's locales and
# /etc/locale.gen, which stay untouched.
#   demo_locale_test.sh REPO
set -uo pipefail
if [[ $(id -u) -ne 0 ]]; then echo "needs root: skipped"; exit 77; fi
if [[ -z "${DEMO_LOCALE_TEST_PRIVATE:-}" ]]; then
  export DEMO_LOCALE_TEST_PRIVATE=1
  exec unshare --mount -- "$0" "$@"
fi
script="$1/scripts/demo-locale.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh Debian: C.UTF-8 only, every entry of /etc/locale.gen commented out.
mkdir "$work/locale"
cp -a /usr/lib/locale/C.utf8 "$work/locale/"
mount --bind "$work/locale" /usr/lib/locale
sed 's/^\([^#]\)/# \1/' /etc/locale.gen >"$work/locale.gen"
mount --bind "$work/locale.gen" /etc/locale.gen

passed=0
failed=0
check() {  # check WHAT ACTUAL EXPECTED
  if [[ "$2" == "$3" ]]; then passed=$((passed + 1)); else
    echo "FAIL: $1: got '$2', expected '$3'"; failed=$((failed + 1)); fi
}
missing() { LC_ALL=$1 locale 2>&1 >/dev/null | grep -c 'Cannot set LC_ALL'; }

# locale | short date | decimal point, as the C library of the command run under it has them
while IFS='|' read -r name date_format decimal; do
  check "$name: missing at first" "$(missing "$name")" 1
  # Under LANG=C.UTF-8, as a fresh Debian's shell starts: the script's own C library has then
  # looked for locales before the new one was generated.
  LANG=C.UTF-8 "$script" "$name" locale d_fmt decimal_point >"$work/out" 2>"$work/err"
  check "$name: generated, the command run under it" "$?:$(cat "$work/out")" \
    "0:Configuración regional generada: $name
$date_format
$decimal"
  check "$name: no warning" "$(cat "$work/err")" ""
  cp /etc/locale.gen "$work/before"
  check "$name: present, nothing done" "$("$script" "$name" 2>&1; echo $?)" 0
  check "$name: present, list untouched" "$(cmp "$work/before" /etc/locale.gen && echo same)" same
done <<'TABLE'
es_CO.UTF-8|%d/%m/%y|,
es_ES.UTF-8|%d/%m/%y|,
TABLE
check "the first stays after the second" "$(missing es_CO.UTF-8)" 0

"$script" xx_XX.UTF-8 >"$work/out" 2>&1
check "an unknown locale is refused" "$?:$(cat "$work/out")" \
  "1:Configuración regional desconocida: xx_XX.UTF-8 (no figura en /etc/locale.gen)"

echo "$passed passed, $failed failed"
((failed == 0))
