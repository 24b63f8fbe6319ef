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
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
build/default/tests/fake_league/fake_league_service --port "$port" --dir "$work/league" \
  >"$work/service.log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q "https://" "$work/service.log" 2>/dev/null && break; sleep 0.1; done
ca=$work/league/ca.pem

linux=$(build/default/bench/kovarra_query_memory "https://localhost:$port" "$ca" "$queries")
echo "Linux   $linux"

prefix=$PWD/build/windows/wineprefix-memory
echo "ca $ca" >"$work/ca.info"
cmake/wine-run.sh "$prefix" build/windows/web/wininet/trust_test_ca.exe "$work/ca.info" >/dev/null
exe=build/windows/bench/kovarra_query_memory.exe
program=$(cmake/wine-run.sh "$prefix" "$exe" "https://localhost:$port" "Z:$ca" "$queries")
bare=$(cmake/wine-run.sh "$prefix" "$exe" "https://localhost:$port" "Z:$ca" "$queries" bare)
echo "wine    $program"
echo "wine    $bare"

growth() { sed -E 's/.*growth (-?[0-9]+) KB.*/\1/' <<<"$1"; }
lg=$(growth "$linux")
pg=$(growth "$program")
bg=$(growth "$bare")
echo "Linux growth ${lg} KB (aim: under 2048 KB): $([ "$lg" -lt 2048 ] && echo met || echo missed)"
limit=$(((bg > 0 ? bg : 0) * 11 / 10))
echo "wine growth ${pg} KB against the bare loop's ${bg} KB (aim: at most ${limit} KB):" \
  "$([ "$pg" -le "$limit" ] && echo met || echo missed)"
