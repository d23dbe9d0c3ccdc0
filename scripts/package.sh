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
