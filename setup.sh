#!/usr/bin/env bash
# Sets Qm418Print up on a Debian 12 machine and then starts it or runs the tests.
#   ./setup.sh start   install what is missing, build, lay out the program folder, start
#   ./setup.sh test    the same set-up, then every test
set -euo pipefail

cd "$(dirname "$0")"
here=$(pwd)
build="$here/build"

packages=(
  cmake g++ ninja-build pkg-config dpkg-dev file
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-qpa-plugins
  libgl-dev libzip-dev libopencv-imgproc-dev libtesseract-dev tesseract-ocr-chi-sim libzint-dev fonts-wqy-zenhei fonts-arphic-uming fonts-arphic-ukai
  adwaita-icon-theme
  poppler-utils xvfb xauth
  zbar-tools dmtx-utils zxing-cpp-tools
  cups printer-driver-cups-pdf
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# QM_WERROR=ON makes compiler warnings errors (CI sets it); off by default, so
# a newer compiler's new warning never stops a set-up.
build() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="${QM_WERROR:-OFF}"
  cmake --build "$build" --parallel "$(nproc)"
}

case "${1:-}" in
  start)
    install_missing
    build
    exec "$build/Qm418Print/Qm418Print"
    ;;
  test)
    install_missing
    build
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
    ;;
  *)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
