#!/usr/bin/env bash
# make_zip.sh <zip> <source folder> <file>…: the portable download, the same bytes from the same
# sources wherever and whenever it is made: the files in the order given, no folder entries, no
# owners or extra times, each dated SOURCE_DATE_EPOCH or else the source's last commit (in UTC,
# as a zip's dates have no time zone).
set -euo pipefail
zip=$(realpath -m "$1")
source=$2
shift 2
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null) || {
    echo "make_zip: no SOURCE_DATE_EPOCH and $source is no git checkout" >&2
    exit 1
  }
fi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
names=()
for file; do
  name=$(basename "$file")
  cp "$file" "$stage/$name"
  chmod 644 "$stage/$name"
  touch -d "@$SOURCE_DATE_EPOCH" "$stage/$name"
  names+=("$name")
done
(cd "$stage" && TZ=UTC zip -q -X -D "$stage/out.zip" "${names[@]}")
mv "$stage/out.zip" "$zip"
