#!/usr/bin/env bash
# Makes the Debian package: the program alone, in Release, with Debian's default build flags and
# every hardening feature, through debian/rules (debhelper), into build/deb/kovarra_<version>_amd64.deb.
# Reproducible: SOURCE_DATE_EPOCH, when not set, is the last commit's time, and nothing of the
# build machine's clock, path or file order gets into the package.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
if ! command -v dpkg-checkbuilddeps >/dev/null; then
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends dpkg-dev
fi
if ! dpkg-checkbuilddeps 2>/dev/null; then
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends ./
fi

version=$(dpkg-parsechangelog -S Version)
project=$(sed -n 's/^project(KovarraV2 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$version" != "$project" ]; then
  echo "linux-package: debian/changelog says $version, CMakeLists.txt $project" >&2
  exit 1
fi

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || dpkg-parsechangelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
# Files made by the build carry no time of this machine's own into the package either way, and
# the locale and time zone of the machine do not show in any tool's output.
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

# A fresh build each time: debhelper would otherwise take its stamps for a finished build.
debian/rules clean
debian/rules binary
echo "linux-package: build/deb/kovarra_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
