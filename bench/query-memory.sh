#!/usr/bin/env bash
# Resident memory over 600 queries against the fake league service, from the 50th query to the
# last: the Linux program's way, and under wine the program's way beside a bare WinInet loop of
# the same requests against the same service in the same run. Prints the figures and whether
# they are within the aims (Linux: under 2 MB of growth; wine: the bare loop's growth plus 10 %).
#   bash bench/query-memory.sh [QUERIES]
set -euo pipefail
cd "$(dirname "$0")/.."
queries=${1:-600}
bash scripts/setup.sh
bash scripts/windows-deps.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target fake_league_service kovarra_query_memory
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target kovarra_query_memory trust_test_ca

work=$PWD/build/query-memory
mkdir -p "$work"
service=
trap '[ -n "$service" ] && kill $service 2>/dev/null' EXIT
# serve ARGS…: the fake league on a free port ($port), until the next serve or the end.
serve() {
  [ -n "$service" ] && kill "$service" 2>/dev/null && wait "$service" 2>/dev/null
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  build/default/tests/fake_league/fake_league_service --port "$port" --dir "$work/league" "$@" \
    >"$work/service.log" 2>&1 &
  service=$!
  for _ in $(seq 100); do grep -q "https://" "$work/service.log" 2>/dev/null && break; sleep 0.1; done
}
growth() { sed -E 's/.*growth (-?[0-9]+) KB.*/\1/' <<<"$1"; }
ca=$work/league/ca.pem
prefix=$PWD/build/windows/wineprefix-memory
exe=build/windows/bench/kovarra_query_memory.exe
wine_run() { cmake/wine-run.sh "$prefix" "$exe" "https://localhost:$port" "Z:$ca" "$queries" "$@"; }

# A kept connection serves 5 requests, as the fake league's server does by default.
serve
linux=$(build/default/bench/kovarra_query_memory "https://localhost:$port" "$ca" "$queries")
echo "Linux            $linux"
echo "ca $ca" >"$work/ca.info"
cmake/wine-run.sh "$prefix" "$(find build/windows -name trust_test_ca.exe | head -n1)" "$work/ca.info" \
  >/dev/null
program=$(wine_run)
bare=$(wine_run bare)
echo "wine             $program"
echo "wine             $bare"
# One connection kept for every request.
serve --keep-alive 1000000
kept=$(wine_run)
echo "wine, kept open  $kept"

lg=$(growth "$linux")
pg=$(growth "$program")
bg=$(growth "$bare")
kg=$(growth "$kept")
verdict() { [ "$1" -le "$2" ] && echo met || echo missed; }
echo "Linux growth ${lg} KB (aim: under 2048 KB): $(verdict "$lg" 2047)"
limit=$(((bg > 0 ? bg : 0) * 11 / 10))
echo "wine growth ${pg} KB against the bare loop's ${bg} KB (aim: at most ${limit} KB): $(verdict "$pg" "$limit")"
echo "wine growth over one kept connection ${kg} KB (aim: under 2048 KB): $(verdict "$kg" 2047)"
