#!/usr/bin/env bash
# check-reproducible-windows.sh [COMMIT]: shows that the Windows downloads are reproducible. Two
# fresh clones of COMMIT (default HEAD), in folders of other names and depths, each build them by
# scripts/windows-installer.sh with SOURCE_DATE_EPOCH unset, the second at least a minute after
# the first, in another time zone and under another umask; the shipped kovarra.exe, the
# uninstaller, the zip and the installer must come out byte for byte the same (diffoscope, when
# it is there, shows what differs). Exit code 0 when they do.
#   KOVARRA_WINDOWS_DEPS=DIR  lends both clones a build/windows-deps already made (a symlink),
#                             sparing two builds of the libraries
#   KOVARRA_CHECK_DIR=DIR     builds in DIR and keeps it (default: a temporary folder, removed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
if [ -n "${KOVARRA_CHECK_DIR:-}" ]; then
  work=$(mkdir -p "$KOVARRA_CHECK_DIR" && cd "$KOVARRA_CHECK_DIR" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
artefacts=(build/windows/shipped/kovarra.exe build/windows/installer/uninstall.exe
  build/windows/kovarra-*-win64.zip build/windows/kovarra-*-setup.exe)

# build FOLDER TZ UMASK: a clone of the commit in FOLDER, and the downloads built in it.
build() {
  local dir=$1 zone=$2 mask=$3
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-checkout "$root" "$dir"
  git -C "$dir" -c advice.detachedHead=false checkout -q "$commit"
  if [ -n "${KOVARRA_WINDOWS_DEPS:-}" ]; then
    mkdir -p "$dir/build"
    ln -s "$(cd "$KOVARRA_WINDOWS_DEPS" && pwd)" "$dir/build/windows-deps"
  fi
  echo "check-reproducible-windows: building in $dir (TZ=$zone, umask $mask)"
  if ! (cd "$dir" && umask "$mask" && env -u SOURCE_DATE_EPOCH TZ="$zone" \
    bash scripts/windows-installer.sh) >"$dir.log" 2>&1; then
    tail -n 30 "$dir.log"
    echo "check-reproducible-windows: the build in $dir failed; its log is $dir.log" >&2
    exit 1
  fi
}

first=$work/a/kovarra
second=$work/b/other/depth/KovarraV2.0-clone
start=$SECONDS
build "$first" UTC 022
# A minute at least between the two builds' starts.
wait=$((start + 61 - SECONDS))
[ "$wait" -gt 0 ] && sleep "$wait"
build "$second" Asia/Shanghai 077

different=0
for pattern in "${artefacts[@]}"; do
  # The one file each pattern names, in the first clone.
  files=("$first"/$pattern)
  name=${files[0]#"$first"/}
  if [ ! -e "$first/$name" ] || [ ! -e "$second/$name" ]; then
    echo "check-reproducible-windows: $name is missing"
    different=1
  elif cmp -s "$first/$name" "$second/$name"; then
    echo "same      $(sha256sum <"$first/$name" | cut -c1-64)  $name"
  else
    echo "DIFFERENT $name"
    different=1
    if command -v diffoscope >/dev/null; then
      diffoscope "$first/$name" "$second/$name" | head -n 200 || true
    else
      cmp -l "$first/$name" "$second/$name" | head -n 20
    fi
  fi
done
exit "$different"
