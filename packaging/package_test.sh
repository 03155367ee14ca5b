#!/usr/bin/env bash
# The Debian package, made from the built tree by scripts/package.sh: its
# name and control fields, the layout of its files, every program's and
# library's dependencies found in the unpacked tree or the system, and
# lintian's verdict when lintian is installed.
#   packaging/package_test.sh <source-dir> <build-dir> <version>
set -euo pipefail
src=$1
build=$2
version=$3
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb=$("$src/scripts/package.sh" "$build")
[ "$(basename "$deb")" = "quelmar_${version}_amd64.deb" ] || fail "the package is named $(basename "$deb")"
dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quelmar ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
# What the programs link (found by dpkg-shlibdeps) and what they load
# without linking it: Qt's plugins and the fonts of the drawing.
depends=$(field Depends)
# The package names alone, one a line.
named=$(sed -e 's/([^)]*)//g' -e 's/[|,]/\n/g' <<<"$depends" | tr -d ' ')
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 zlib1g \
  libxlsxwriter4 qt6-qpa-plugins qt6-image-formats-plugins fonts-ipafont-gothic fonts-ipafont-mincho; do
  grep -qxF "$p" <<<"$named" || fail "Depends lacks $p: $depends"
done
# Nothing that only builds or tests the program.
for p in cmake ninja gtest gmock benchmark python3 opencv eigen geos librecad xvfb xdotool \
  clang-format libreoffice hp2xx -dev; do
  if grep -q -- "$p" <<<"$depends"; then fail "Depends names $p: $depends"; fi
done

# The layout: the programs a user starts in bin, their libraries in
# lib/quelmar, the data in share/quelmar, the desktop entry, its icon and
# the documents; nothing anywhere else, everything root's.
listing=$(dpkg-deb --contents "$deb")
paths=$(awk '{print $6}' <<<"$listing")
owners=$(awk '{print $2}' <<<"$listing" | sort -u)
[ "$owners" = "root/root" ] || fail "files owned by $owners"
programs=$(grep -E '^\./usr/bin/.' <<<"$paths" | sort | tr '\n' ' ')
[ "$programs" = "./usr/bin/celmacro ./usr/bin/celvert ./usr/bin/klov3 ./usr/bin/photrace " ] ||
  fail "usr/bin holds $programs"
for f in usr/lib/quelmar/libplatform.so usr/lib/quelmar/libplatform_ui.so \
  usr/lib/quelmar/libfringel.so usr/share/quelmar/zive-venq.tbl usr/share/quelmar/zive-venq.mes \
  usr/share/quelmar/g_bmp/GD_Title_1.bmp usr/share/quelmar/qkanji.dat \
  usr/share/applications/quelmar.desktop usr/share/icons/hicolor/scalable/apps/quelmar.svg \
  usr/share/doc/quelmar/copyright usr/share/doc/quelmar/changelog.gz; do
  grep -qxF "./$f" <<<"$paths" || fail "the package lacks $f"
done
stray=$(grep -vE '^\./(usr/|usr/bin/.*|usr/lib/|usr/lib/quelmar/.*|usr/share/|usr/share/quelmar/.*|usr/share/applications/.*|usr/share/icons/.*|usr/share/doc/|usr/share/doc/quelmar/.*)?$' <<<"$paths" || true)
[ -z "$stray" ] || fail "files outside the layout: $stray"
libraries_elsewhere=$(grep -E '\.so(\.|$)' <<<"$paths" | grep -v '^\./usr/lib/quelmar/' || true)
[ -z "$libraries_elsewhere" ] || fail "libraries outside lib/quelmar: $libraries_elsewhere"

# Unpacked anywhere, every program and library finds what it links: its own
# libraries through the run path, the rest in the system. Only data in
# share.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
for f in "$tree"/usr/bin/* "$tree"/usr/lib/quelmar/*; do
  missing=$(ldd "$f" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$(basename "$f") does not find $missing"
done
runpath=$(readelf -d "$tree/usr/bin/klov3" | grep -E 'RUNPATH|RPATH')
grep -qF '[$ORIGIN/../lib/quelmar]' <<<"$runpath" || fail "klov3's run path: $runpath"
while IFS= read -r -d '' f; do
  if cmp -s -n 4 "$f" <(printf '\177ELF'); then fail "a program file in share: $f"; fi
done < <(find "$tree/usr/share" -type f -print0)

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb"
else
  echo "lintian is not installed: not run"
fi
echo "package $deb: layout and dependencies as expected"
