#!/usr/bin/env bash
# The warm and cold page benchmarks of bench/bench_web.cpp at a network round trip of RTT ms
# (50 unless given), in a network namespace of the script's own whose loopback holds every
# packet RTT/2 ms, so the machine's loopback and whoever else uses it are left alone.
#   bash scripts/bench-web-rtt.sh [--rtt MS] [benchmark options…]
# Root, with iproute2 and iptables. The delay comes from scripts/loopback_delay.py over an
# NFQUEUE rule, since not every kernel has netem. KOVARRA_BENCH names another benchmark program
# to run (say, one built from an older commit, for a before and after).
set -euo pipefail
cd "$(dirname "$0")/.."

rtt=50
if [ "${1:-}" = --rtt ]; then
  rtt=$2
  shift 2
fi
bench=${KOVARRA_BENCH:-}
if [ -z "$bench" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target kovarra_bench
  bench=build/default/bench/kovarra_bench
fi

ns=kovbench-$$
ip netns add "$ns"
delayer=
cleanup() {
  if [ -n "$delayer" ]; then
    kill "$delayer" 2>/dev/null || true
    wait "$delayer" 2>/dev/null || true
  fi
  ip netns delete "$ns"
}
trap cleanup EXIT
ip netns exec "$ns" ip link set lo up
# Held as they arrive, not as they leave: a packet held on the way out still counts against its
# sender, whose next writes would then wait for it as they never wait on a real network.
# --queue-bypass: should the delayer be gone, packets pass rather than vanish.
ip netns exec "$ns" iptables -t raw -A PREROUTING -i lo -j NFQUEUE --queue-num 0 --queue-bypass

ready=$(mktemp -u "${TMPDIR:-/tmp}/kovbench.XXXXXX")
mkfifo "$ready"
ip netns exec "$ns" python3 scripts/loopback_delay.py "$(awk "BEGIN { print $rtt / 2 }")" >"$ready" &
delayer=$!
read -r -t 10 line <"$ready" || true
rm -f "$ready"
if [ "${line:-}" != ready ]; then
  echo "bench-web-rtt: the delay did not start" >&2
  exit 1
fi

echo "round trip on the namespace's loopback: $rtt ms"
ip netns exec "$ns" "$bench" --benchmark_filter='Page(Warm|Cold)' "$@"
