#!/bin/sh
# k3drawd beside nginx on this machine, all on 127.0.0.1: wrk drives newest-period probes at 16,
# 256 and 1,024 keep-alive connections against k3drawd and against nginx serving a static file
# of the same bytes; k3drawd_load drives named calls (handshake and "newestdraw") at 16, 256 and
# 1,024 clients; then 2,000 slow connections (half a request each, from 127.0.0.2 and 127.0.0.3)
# are held open on each server while single probes are timed. nginx (Debian package nginx-light or nginx) is the ceiling of
# what this machine serves for the probe.
#
#   bench/server/compare_nginx.sh [BUILD_DIR] [SECONDS]
set -eu

build=${1:-build}
seconds=${2:-5}
drawd="$build/server/app/k3drawd"
load="$build/bench/server/k3drawd_load"
nginx_port=${K3_BENCH_NGINX_PORT:-19281}
levels="16 256 1024"
slow=2000

for tool in "$drawd" "$load"; do
    [ -x "$tool" ] || { echo "missing $tool: build the targets k3drawd and k3drawd_load" >&2; exit 2; }
done
for tool in nginx wrk python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install nginx-light wrk python3)" >&2; exit 2; }
done
# Each side holds its connections and the other side's ends.
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
chmod 755 "$work"
drawd_pid=
nginx_pid=
cleanup() {
    [ -n "$drawd_pid" ] && kill "$drawd_pid" 2>/dev/null || true
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$drawd" --listen 127.0.0.1:0 --db "$work/draws.sqlite3" --quiet >"$work/drawd.out" &
drawd_pid=$!
tries=0
while ! grep -q listening "$work/drawd.out" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "k3drawd did not start" >&2; exit 1; }
    sleep 0.1
done
drawd_url=$(sed -n 's|.*listening on \(http://127\.0\.0\.1:[0-9]*\)/.*|\1|p' "$work/drawd.out")

# The static file holds what the probe answers, so both servers send bodies of the same size.
mkdir -p "$work/www"
python3 -c "import urllib.request,sys; sys.stdout.write(urllib.request.urlopen(sys.argv[1]).read().decode())" \
    "$drawd_url/newphase" >"$work/www/newphase"
chmod -R a+rX "$work/www"
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
worker_rlimit_nofile 20000;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 8192; }
http {
    access_log off;
    keepalive_requests 1000000;
    server {
        listen 127.0.0.1:$nginx_port backlog=4096;
        root $work/www;
        location = /newphase { default_type text/plain; }
    }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
sleep 0.5
nginx_url="http://127.0.0.1:$nginx_port"

. "$(dirname "$0")/wrk_probe.sh"

# "p50_ms max_ms held" of 20 single probes, each on a new connection, while count slow
# connections hold half a request; held is how many of those were still open afterwards.
slow_probe() {
    python3 - "$1" "$2" <<'PY'
import socket, sys, time
host, port = sys.argv[1].rsplit(":", 1)[0].split("//")[1], int(sys.argv[1].rsplit(":", 1)[1])
slow = []
for i in range(int(sys.argv[2])):
    # From two other loopback addresses, each under k3drawd's cap per address.
    s = socket.create_connection((host, port), timeout=5, source_address=("127.0.0.%d" % (2 + i % 2), 0))
    s.sendall(b"GET /newphase HTTP/1.1\r\nHost:")
    slow.append(s)
time.sleep(0.5)
took = []
for _ in range(20):
    begin = time.monotonic()
    with socket.create_connection((host, port), timeout=10) as probe:
        probe.sendall(b"GET /newphase HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n")
        reply = b""
        while True:
            part = probe.recv(4096)
            if not part:
                break
            reply += part
    took.append((time.monotonic() - begin) * 1000)
    if not reply.startswith(b"HTTP/1.1 200"):
        sys.exit("probe failed: %r" % reply[:80])
    time.sleep(0.02)
held = 0
for s in slow:
    s.setblocking(False)
    try:
        held += 1 if s.recv(1) else 0
    except BlockingIOError:
        held += 1
    s.close()
took.sort()
print("%.2f %.2f %d" % (took[len(took) // 2], took[-1], held))
PY
}

echo "== $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg); ${seconds}s per run; probe body $(wc -c <"$work/www/newphase") bytes"
echo "== probes (wrk): requests/s, p99 ms, timeouts, errors"
for connections in $levels; do
    compare_probes k3drawd "$drawd_url" nginx "$nginx_url" "$connections" "$seconds"
    [ "$connections" = 256 ] && nginx_rate_256=$probe_rate_b
done

echo "== named calls (handshake + newestdraw, k3drawd_load)"
for clients in $levels; do
    result=$("$load" --url "$drawd_url" --mode call --clients "$clients" --seconds "$seconds")
    echo "k3drawd $result"
    if [ "$clients" = 256 ]; then
        echo "$result" | awk -v nginx="$nginx_rate_256" '{
            for (i = 1; i <= NF; i++) { split($i, v, "="); f[v[1]] = v[2] }
            printf "ratio   call pairs/s at 256 clients / nginx probes/s at 256: %.2f (p99 %s ms)\n",
                   f["per_second"] / nginx, f["p99_ms"] }'
    fi
done

echo "== $slow slow connections held (half a request each): single probes p50 ms, max ms, slow ones still open"
echo "k3drawd $(slow_probe "$drawd_url" "$slow")"
echo "nginx   $(slow_probe "$nginx_url" "$slow")"
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
