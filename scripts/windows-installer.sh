#!/usr/bin/env bash
# Makes both Windows downloads from one stripped kovarra.exe: the zip of scripts/windows-zip.sh,
# build/windows/kovarra-2.0.0-win64.zip, and beside it the installer made by NSIS from
# ui/win32/installer.nsi, build/windows/kovarra-2.0.0-setup.exe. The same commit gives the same
# bytes of both (scripts/check-reproducible.sh windows shows it).
set -euo pipefail
cd "$(dirname "$0")/.."
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
bash scripts/windows-zip.sh
cmake --build --preset windows -j "$(nproc)" --target kovarra_setup
ls -l build/windows/kovarra-*-win64.zip build/windows/kovarra-*-setup.exe
