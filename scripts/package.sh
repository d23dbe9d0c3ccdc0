#!/usr/bin/env bash
# Builds the Debian package of the program into build/package/ and checks it: the files it
# installs, its control fields and dependencies, the desktop entry and the metainfo, a manual page
# for every program, the example systemd units (against the package's own files), and lintian.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh contabiliza-contado contabiliza-contado-contabilizar db_firebird packaged_documents
rm -rf build/package
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/package/contabiliza-contado_*.deb)
echo "Package: $deb"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for expected in \
  /usr/bin/contabiliza-contado \
  /usr/bin/contabiliza-contado-crear-empresa \
  /usr/bin/contabiliza-contado-contabilizar \
  /usr/lib/contabiliza-contado/libcontabiliza_fbdriver.so \
  /usr/share/contabiliza-contado/sql/schema.sql \
  /usr/share/contabiliza-contado/sql/procedure.sql \
  /usr/share/contabiliza-contado/sql/demo_data.sql \
  /usr/share/applications/com.kvn.ContabilizaContado.desktop \
  /usr/share/icons/hicolor/scalable/apps/com.kvn.ContabilizaContado.svg \
  /usr/share/metainfo/com.kvn.ContabilizaContado.metainfo.xml \
  /usr/share/doc/contabiliza-contado/README.md \
  /usr/share/doc/contabiliza-contado/copyright \
  /usr/share/doc/contabiliza-contado/changelog.gz \
  /usr/share/doc/contabiliza-contado/examples/contabiliza-contado-contabilizar.service \
  /usr/share/doc/contabiliza-contado/examples/contabiliza-contado-contabilizar.timer \
  /usr/share/lintian/overrides/contabiliza-contado; do
  grep -qx "$expected" <<<"$files" || fail "the package does not install $expected"
done
# Nothing of the build tree, nor test programs, in the package.
grep -q "/tests/\|/build" <<<"$files" && fail "the package holds build or test files"

if dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/contabiliza-contado/libcontabiliza_fbdriver.so ./usr/bin/contabiliza-contado \
  ./usr/bin/contabiliza-contado-contabilizar |
  grep -aq "$(pwd)/build"; then
  fail "an installed file names the build folder"
fi

for field in Package Version Architecture Maintainer Section Description Depends; do
  [[ -n "$(dpkg-deb -f "$deb" "$field")" ]] || fail "no $field field"
done
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libfbclient2 firebird3.0-server-core firebird3.0-utils fonts-liberation libqt6widgets6 libstdc++6; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# A desktop install pulls no database server: it would start one and take the engine's lock folder.
for field in Pre-Depends Depends Recommends; do
  if grep -qE "firebird3\.0-server( |,|$)" <<<"$(dpkg-deb -f "$deb" "$field")"; then
    fail "$field names firebird3.0-server"
  fi
done
grep -qE "firebird3\.0-server( |,|$)" <<<"$(dpkg-deb -f "$deb" Suggests)" ||
  fail "Suggests lacks firebird3.0-server, for several users at once"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/com.kvn.ContabilizaContado.desktop" ||
  fail "the desktop entry does not validate"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/com.kvn.ContabilizaContado.metainfo.xml" ||
    fail "the metainfo does not validate"
fi

version=$("$unpacked/usr/bin/contabiliza-contado-contabilizar" --version 2>&1 || true)
[[ "$version" == "contabiliza-contado-contabilizar $(dpkg-deb -f "$deb" Version)" ]] ||
  fail "the installed command does not run, or tells another version: $version"

# Every ELF file built with Debian's hardening: position-independent, stack protector, fortified
# functions, read-only relocations bound at start, stack clash protection (where a frame is large
# enough to need it). Not control-flow protection: a program is marked as having it only when every
# object linked in has it, and Debian 12's C start files (Scrt1.o) do not, so no program built here
# can be; the package's code is compiled with -fcf-protection all the same.
# Fortifying turns a call into its checked form only where the compiler knows the buffer's size;
# in a file whose every such call copies through libstdc++ (sizes known at run time only)
# hardening-check finds none, "only unprotected functions found". That line alone passes when
# every source of the package's code was compiled with _FORTIFY_SOURCE.
layers="base|db|data|config|ui|errors|datamodule|posting|adjust|app|command"
sources=$(grep -cE "\"file\": \"$(pwd)/($layers)/" build/compile_commands.json || true)
fortified=$(grep -E "\"command\": .* -c $(pwd)/($layers)/" build/compile_commands.json |
  grep -c -- "-D_FORTIFY_SOURCE=[23]" || true)
((sources > 0 && fortified == sources)) || fail "only $fortified of $sources sources fortified"
elves=0
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || continue
  elves=$((elves + 1))
  report=$(hardening-check --nocfprotection "$file" 2>&1) && status=0 || status=$?
  echo "$report"
  if ((status != 0)); then
    grep -q "Fortify Source functions: no, only unprotected functions found" <<<"$report" &&
      ((fortified == sources)) && hardening-check --quiet --nocfprotection --nofortify "$file" ||
      fail "hardening-check: ${file#"$unpacked"}"
  fi
done < <(find "$unpacked" -type f -print0)
((elves >= 3)) || fail "hardening-check found only $elves ELF files in the package"

# Every program has its manual page (how they render is checked against the sources by the tests).
for program in $(grep '^/usr/bin/.' <<<"$files"); do
  grep -qx "/usr/share/man/man1/$(basename "$program").1.gz" <<<"$files" ||
    fail "no manual page for $program"
done

# The example units, verified in a root holding the package's files and the system's own units:
# the program they start and the manual pages they name must be the package's.
mkdir -p "$unpacked/etc/systemd/system" "$unpacked/usr/lib/systemd"
cp -r /usr/lib/systemd/system "$unpacked/usr/lib/systemd/"
cp "$unpacked"/usr/share/doc/contabiliza-contado/examples/* "$unpacked/etc/systemd/system/"
MANPATH="$unpacked/usr/share/man" systemd-analyze verify --root="$unpacked" \
  contabiliza-contado-contabilizar.service contabiliza-contado-contabilizar.timer ||
  fail "the example units do not verify"
# ... and the command knows every option the service gives it.
known=$("$unpacked/usr/bin/contabiliza-contado-contabilizar" --help 2>&1 | grep -o -- '--[a-z][a-z-]*' || true)
for option in $(sed -n 's/^ExecStart=//p' "$unpacked/etc/systemd/system/contabiliza-contado-contabilizar.service" |
  grep -o -- '--[a-z][a-z-]*'); do
  grep -qx -- "$option" <<<"$known" || fail "the example service gives the command an unknown $option"
done

# No error nor warning; the overrides the package carries say why each is not mended.
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

if ((failures > 0)); then
  echo "package check: $failures failed" >&2
  exit 1
fi
echo "package check: passed"
