#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quelmar need.
# Only what is missing is installed; nothing happens when all is there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config zlib1g-dev lld
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the one code style, checked by the format test
  clang-format
  # benchmark baselines: GEOS (what shapely wraps) through its C API
  libgeos-dev
  # platform layer: windows, drawing, pictures, fonts
  qt6-base-dev qt6-image-formats-plugins fonts-ipafont fonts-dejavu-core hershey-fonts-data
  # spreadsheet workbooks
  libxlsxwriter-dev
  # independent oracles and peers used by tests only
  libeigen3-dev libopencv-core-dev libopencv-imgproc-dev libopencv-features2d-dev libopencv-calib3d-dev libopencv-imgcodecs-dev libopencv-stitching-dev python3 python3-opencv python3-numpy python3-scipy python3-sympy python3-shapely python3-hypothesis python3-ezdxf librecad socat poppler-utils lhasa jlha-utils hp2xx emf2svg
  # workbooks: read back, converted and written by independent programs
  python3-openpyxl python3-pil python3-xlsxwriter libreoffice-calc-nogui
  # real-window checks
  xvfb xauth xdotool imagemagick
  # a comma-decimal locale, built by the tests with localedef
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
