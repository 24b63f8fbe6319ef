#!/usr/bin/env bash
# Shows that a release comes out byte for byte the same: builds the committed HEAD twice, from two
# fresh clones in folders of other names and depths, one after the other (a minute apart at the
# least), in another time zone and under another umask, with SOURCE_DATE_EPOCH unset, then
# compares each artefact with cmp, and with diffoscope where they differ.
#   check-reproducible.sh [--keep] [platform...]     (platforms: linux, the default; windows)
#   KOVARRA_WINDOWS_DEPS=DIR  lends both clones a build/windows-deps already made (a symlink),
#                             sparing two builds of the Windows libraries
# Each platform is a build command run at the root of a clone and the artefacts it leaves there;
# another platform is one more entry in both tables.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

declare -A build=(
  [linux]="bash scripts/linux-package.sh"
  [windows]="bash scripts/windows-installer.sh"
)
declare -A artefacts=(
  [linux]="build/deb/kovarra_*_amd64.deb"
  [windows]="build/windows/shipped/kovarra.exe build/windows/installer/uninstall.exe
             build/windows/kovarra-*-win64.zip build/windows/kovarra-*-setup.exe"
)

keep=false
platforms=()
for arg in "$@"; do
  case $arg in
    --keep) keep=true ;;
    *)
      [ -n "${build[$arg]:-}" ] || { echo "check-reproducible: no platform $arg" >&2; exit 2; }
      platforms+=("$arg") ;;
  esac
done
[ ${#platforms[@]} -gt 0 ] || platforms=(linux)

work=$(mktemp -d /tmp/kovarra-repro.XXXXXX)
first=$work/a/k
second=$work/bb/ccc/kk
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
for clone in "$first" "$second"; do
  git clone -q --no-hardlinks "$repo" "$clone"
  if [ -n "${KOVARRA_WINDOWS_DEPS:-}" ]; then
    mkdir -p "$clone/build"
    ln -s "$(cd "$KOVARRA_WINDOWS_DEPS" && pwd)" "$clone/build/windows-deps"
  fi
done
echo "check-reproducible: $(git -C "$first" log -1 --format='%h %cI') in $first and $second"

run_builds() {  # clone, time zone, umask
  local platform
  for platform in "${platforms[@]}"; do
    echo "check-reproducible: $platform in $1"
    (cd "$1" && umask "$3" && unset SOURCE_DATE_EPOCH && TZ=$2 ${build[$platform]}) \
      >"$1.$platform.log" 2>&1 ||
      { echo "check-reproducible: the $platform build failed, see $1.$platform.log" >&2; exit 1; }
  done
}

started=$(date +%s)
run_builds "$first" UTC 022
while [ $(($(date +%s) - started)) -lt 60 ]; do sleep 5; done
run_builds "$second" Asia/Shanghai 077

status=0
for platform in "${platforms[@]}"; do
  for pattern in ${artefacts[$platform]}; do
    found=("$first"/$pattern)
    [ -f "${found[0]}" ] || { echo "check-reproducible: no $pattern made" >&2; status=1; continue; }
    for a in "${found[@]}"; do
      relative=${a#"$first"/}
      b=$second/$relative
      if cmp -s "$a" "$b"; then
        echo "check-reproducible: same      $relative  $(sha256sum <"$a" | cut -c1-16)"
      else
        status=1
        echo "check-reproducible: DIFFERENT $relative"
        if command -v diffoscope >/dev/null; then
          diffoscope --text "$work/$(basename "$relative").diffoscope.txt" "$a" "$b" || true
          echo "check-reproducible: diffoscope's report in $work/$(basename "$relative").diffoscope.txt"
        fi
      fi
    done
  done
done

if [ "$status" -eq 0 ] && ! $keep; then rm -rf "$work"; else echo "check-reproducible: kept $work"; fi
exit "$status"
