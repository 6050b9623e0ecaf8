#!/bin/sh
# Installs the Debian 12 packages the project builds, runs and tests with.
# Quiet and quick when everything is already there.
set -e
PACKAGES="
liballegro4-dev liballeggl4-dev libloadpng4-dev libjpgalleg4-dev
libdumb1-dev libaldmb1-dev libfreetype-dev
cmake make g++ pkg-config
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth xdotool imagemagick libgl1-mesa-dri x11-utils
alsa-utils libasound2-plugins
clang libclang-rt-14-dev llvm-14
python3 python3-pil python3-numpy python3-cairo
sox openmpt123
fonts-comfortaa
"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "deps: need root or sudo to install:$missing" >&2; exit 1; }
    SUDO=sudo
fi
echo "deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# Recommended packages come along as well, as on the machines the tests run on.
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq $missing >/dev/null
