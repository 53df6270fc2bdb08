#!/usr/bin/env bash
# k3drawd's per-address cap over IPv6, end to end: addresses of one /64 share one cap, another
# /64 has its own. Runs in a network namespace of its own (unshare -n, as root), whose loopback
# carries three addresses: two in fd00:6b33::/64 and one in fd00:6b33:0:1::/64.
#
#   tests/server/app/ipv6_prefix_cap.sh K3DRAWD
set -euo pipefail

drawd=$1
if [ -z "${K3_IN_NETNS:-}" ]; then
    exec env K3_IN_NETNS=1 unshare --net bash "$0" "$@"
fi

work=$(mktemp -d)
drawd_pid=
cleanup() {
    [ -n "$drawd_pid" ] && kill "$drawd_pid" 2>/dev/null && wait "$drawd_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ip link set lo up
for address in fd00:6b33::1 fd00:6b33::2 fd00:6b33:0:1::1; do
    ip -6 addr add "$address/64" dev lo nodad
done

"$drawd" --listen '[fd00:6b33::1]:0' --db "$work/draws.sqlite3" --max-per-address 2 --quiet \
    >"$work/drawd.out" 2>"$work/drawd.err" &
drawd_pid=$!
for _ in $(seq 100); do
    grep -q "listening on" "$work/drawd.out" && break
    sleep 0.1
done
port=$(sed -n 's|.*listening on http://\[fd00:6b33::1\]:\([0-9]*\)/.*|\1|p' "$work/drawd.out")
[ -n "$port" ] || { echo "k3drawd did not start:"; cat "$work/drawd.out" "$work/drawd.err"; exit 1; }

python3 - "$port" <<'PY'
import socket, sys, time

port = int(sys.argv[1])
server = "fd00:6b33::1"
failed = 0

def check(what, good):
    global failed
    print(("ok: " if good else "FAILED: ") + what)
    failed += 0 if good else 1

def held_connection(source):
    """A connection from source that was served a reply and stays open."""
    s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
    s.settimeout(5)
    s.bind((source, 0))
    s.connect((server, port))
    s.sendall(b"GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n")
    got = b""
    while b"\r\n\r\n" not in got:
        part = s.recv(4096)
        if not part:
            return None
        got += part
    return s if b" 404 " in got.split(b"\r\n")[0] else None

def served(source):
    """Whether a new connection from source gets an answer to /newphase."""
    s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
    s.settimeout(5)
    s.bind((source, 0))
    s.connect((server, port))
    try:
        s.sendall(b"GET /newphase HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n")
        reply = s.recv(4096)
    except (ConnectionResetError, BrokenPipeError):
        reply = b""
    s.close()
    return reply.startswith(b"HTTP/1.1 200")

held = [held_connection("fd00:6b33::1"), held_connection("fd00:6b33::1")]
check("two connections from fd00:6b33::1 are served", all(held))
check("fd00:6b33::2, in the same /64, is refused", not served("fd00:6b33::2"))
check("fd00:6b33:0:1::1, in another /64, is served", served("fd00:6b33:0:1::1"))
held.pop().close()

def served_again():
    for _ in range(50):
        if served("fd00:6b33::2"):
            return True
        time.sleep(0.1)
    return False

check("a place given back in the /64 is taken by fd00:6b33::2", served_again())
sys.exit(1 if failed else 0)
PY
