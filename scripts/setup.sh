#!/usr/bin/env bash
# Installs what building, running and testing need; quiet when all is there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev libqt6opengl6-dev qt6-translations-l10n
  libcurl4-openssl-dev libjpeg-dev
  libgtest-dev googletest
  fonts-wqy-zenhei fonts-arphic-uming fonts-noto-cjk
  xvfb xauth x11-utils xdotool xclip openbox trayer imagemagick curl
  xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
