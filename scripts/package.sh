#!/usr/bin/env bash
# Makes the Debian package of an already built tree: what `cmake --install`
# lays down, under /usr (cmake/QuelmarPackage.cmake).
#   scripts/package.sh [build-dir] [output-dir]
# The package lands in <output-dir> (default: <build-dir>/package) as
# quelmar_<version>_amd64.deb; the path is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$build/package}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The staging tree is the package's copy of the install; only the package is kept.
rm -rf "$out/_CPack_Packages" "$out"/quelmar_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
rm -rf "$out/_CPack_Packages"
package=$(ls "$out"/quelmar_*.deb)
echo "$package"
