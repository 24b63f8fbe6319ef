#!/usr/bin/env bash
# isolated_lookup.sh COMMAND [ARGS…]: runs the command in network and mount namespaces of its
# own, whose resolver asks 127.0.0.1, where a socket takes the questions and never answers: a
# name's look-up there never answers (for as long as glibc's longest wait, 150 s). Needs root
# (CI is); skipped (77) without.
set -euo pipefail
if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
  echo "isolated_lookup: needs root, unshare and ip; skipped"
  exit 77
fi
conf=$(mktemp)
trap 'rm -f "$conf"' EXIT
printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:5\n' >"$conf"
unshare --net --mount bash -c '
  set -e
  ip link set lo up
  mount --bind "$0" /etc/resolv.conf
  perl -MIO::Socket::INET -e "my \$s = IO::Socket::INET->new(LocalAddr => q(127.0.0.1:53),
      Proto => q(udp)) or die; sleep 3600" &
  silent=$!
  sleep 0.2
  status=0
  "$@" || status=$?
  kill $silent
  exit $status' "$conf" "$@"
