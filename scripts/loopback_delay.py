#!/usr/bin/env python3
"""Holds every packet of an NFQUEUE queue for a fixed time, then lets it go: with the rule
`iptables -t raw -A PREROUTING -i lo -j NFQUEUE --queue-num N` in a network namespace, each
packet on that namespace's loopback waits DELAY_MS once, so a round trip takes twice that. It
does what `tc qdisc add dev lo root netem delay` would, for kernels built without netem.

    loopback_delay.py DELAY_MS [QUEUE]

Prints "ready" once bound; runs until killed. Talks netlink directly: no library needed.
"""

import collections
import select
import socket
import struct
import sys
import time

NETLINK_NETFILTER = 12
SOL_NETLINK = 270
NETLINK_NO_ENOBUFS = 5
NLM_F_REQUEST = 1
NLMSG_ERROR = 2
NFNL_SUBSYS_QUEUE = 3
NFQNL_MSG_PACKET = 0
NFQNL_MSG_VERDICT = 1
NFQNL_MSG_CONFIG = 2
NFQA_PACKET_HDR = 1
NFQA_VERDICT_HDR = 2
NFQA_CFG_CMD = 1
NFQA_CFG_PARAMS = 2
NFQA_CFG_QUEUE_MAXLEN = 3
NFQNL_CFG_CMD_BIND = 1
NFQNL_COPY_META = 1
NF_ACCEPT = 1


def attribute(kind, payload):
    length = 4 + len(payload)
    return struct.pack("=HH", length, kind) + payload + b"\0" * (-length % 4)


def message(kind, queue, attributes):
    body = struct.pack("=BBH", socket.AF_UNSPEC, 0, socket.htons(queue)) + attributes
    return struct.pack("=IHHII", 16 + len(body), (NFNL_SUBSYS_QUEUE << 8) | kind,
                       NLM_F_REQUEST, 0, 0) + body


def packet_ids(data):
    """The ids of the queued packets in one read of the socket."""
    while len(data) >= 16:
        length, kind, _, _, _ = struct.unpack_from("=IHHII", data)
        if kind == NLMSG_ERROR:
            code = struct.unpack_from("=i", data, 16)[0]
            if code:
                sys.exit(f"loopback_delay: netlink error {code}")
        elif kind == (NFNL_SUBSYS_QUEUE << 8) | NFQNL_MSG_PACKET:
            at = 16 + 4
            while at + 4 <= length:
                alen, atype = struct.unpack_from("=HH", data, at)
                if alen < 4:
                    break
                if atype & 0x7FFF == NFQA_PACKET_HDR:
                    yield struct.unpack_from("!I", data, at + 4)[0]
                at += (alen + 3) & ~3
        data = data[(length + 3) & ~3:]


def main():
    delay = float(sys.argv[1]) / 1000
    queue = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    sock = socket.socket(socket.AF_NETLINK, socket.SOCK_RAW, NETLINK_NETFILTER)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
    sock.setsockopt(SOL_NETLINK, NETLINK_NO_ENOBUFS, 1)
    sock.bind((0, 0))
    sock.send(message(NFQNL_MSG_CONFIG, queue, attribute(
        NFQA_CFG_CMD, struct.pack("=BxH", NFQNL_CFG_CMD_BIND, 0))))
    sock.send(message(NFQNL_MSG_CONFIG, queue, attribute(
        NFQA_CFG_PARAMS, struct.pack("!IB", 0, NFQNL_COPY_META))))
    sock.send(message(NFQNL_MSG_CONFIG, queue, attribute(
        NFQA_CFG_QUEUE_MAXLEN, struct.pack("!I", 65536))))
    print("ready", flush=True)

    held = collections.deque()  # (due, id): one delay for all, so they fall due in order
    while True:
        now = time.monotonic()
        while held and held[0][0] <= now:
            _, pid = held.popleft()
            sock.send(message(NFQNL_MSG_VERDICT, queue, attribute(
                NFQA_VERDICT_HDR, struct.pack("!II", NF_ACCEPT, pid))))
        timeout = max(0.0, held[0][0] - now) if held else None
        if select.select([sock], [], [], timeout)[0]:
            data = sock.recv(1 << 16)
            arrived = time.monotonic()
            held.extend((arrived + delay, pid) for pid in packet_ids(data))


if __name__ == "__main__":
    main()
