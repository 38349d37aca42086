#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: when everything is present it prints nothing and installs nothing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
    qt6-l10n-tools qt6-tools-dev-tools qt6-translations-l10n
    libqt6printsupport6 libqt6network6
    qt6-qpa-plugins libgl-dev
    libsqlcipher-dev sqlcipher
    libxlsxwriter-dev libarchive-dev libssl-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-noto-cjk xvfb xauth clang-format poppler-utils
    clang libclang-rt-14-dev lld
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
