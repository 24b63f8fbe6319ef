#!/usr/bin/env bash
# Makes the Windows download, build/windows/kovarra-2.0.0-win64.zip (kovarra.exe and a short
# read-me): installs what is missing, makes the cross-built libraries once, builds the program
# with mingw-w64 and packs it. Its dates are SOURCE_DATE_EPOCH's, the last commit's time when it
# is not set, so that the same commit gives the same zip.
set -euo pipefail
cd "$(dirname "$0")/.."
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
bash scripts/setup.sh
bash scripts/windows-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target kovarra_zip
