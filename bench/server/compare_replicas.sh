#!/usr/bin/env bash
# Two k3drawd replicas on one PostgreSQL database behind nginx, against one of them addressed
# directly, in one run on this machine, all on 127.0.0.1: the deployment example of deploy/ (a
# throwaway cluster, deploy/postgres/setup.sh, two `--source feed` replicas with
# --trusted-proxy 127.0.0.1, nginx with deploy/nginx/k3drawd.conf and two worker processes) built
# as tests/deploy/replica_stack.sh builds it. Measured side by side:
#   - probes (wrk on /newphase) at 16 and 256 connections, through nginx and to replica a direct;
#   - named calls (handshake and "newestdraw", k3drawd_load) at 16 and 256 clients, the same way;
#   - the time from a draw posted to replica a's POST /admin/draw until both replicas' /newphase
#     name it (bench/server/insert_latency.py), p50, p99 and max.
# On two cores this measures what the balancer costs, not how the replicas scale: nginx, the
# replicas, PostgreSQL and the load generator share the same two cores, and every connection comes
# from 127.0.0.1, which nginx's `hash $remote_addr consistent` sends to one replica.
# Run it as root (setup.sh works as the postgres user), with postgresql, nginx, wrk and python3.
#
#   bench/server/compare_replicas.sh [BUILD_DIR] [SECONDS]     K3_BENCH_INSERTS: inserts (default 40)
set -euo pipefail

build=${1:-build}
seconds=${2:-5}
inserts=${K3_BENCH_INSERTS:-40}
drawd="$build/server/app/k3drawd"
load="$build/bench/server/k3drawd_load"
here="$(cd "$(dirname "$0")" && pwd)"
levels="16 256"

for tool in "$drawd" "$load"; do
    [ -x "$tool" ] || { echo "missing $tool: build the targets k3drawd and k3drawd_load" >&2; exit 2; }
done
for tool in nginx wrk python3 ss; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install nginx-light wrk python3 iproute2)" >&2; exit 2; }
done
[ "$(id -u)" -eq 0 ] || { echo "run as root: deploy/postgres/setup.sh works as the postgres user" >&2; exit 2; }
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
chmod 755 "$work"
source "$here/../../tests/deploy/replica_stack.sh"
. "$here/wrk_probe.sh"
cleanup() {
    stack_stop
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A day's 82 draws ten days back; the inserts take the periods of the days after it.
history_day=$(date -d "10 days ago" +%Y%m%d)
first_insert_day=$(date -d "9 days ago" +%Y%m%d)
for n in $(seq 1 82); do printf '|+|%s%03d|+||+|%s,%s,%s|+|\r\n' "$history_day" "$n" $((n % 6 + 1)) 2 5; done >"$work/draws.txt"
head -c 24 /dev/urandom | base64 >"$work/token"
stack_database "$work/draws.txt"
replica_ports=()
for name in a b; do
    stack_start_replica "$name" 0 --admin-token-file "$work/token" --admin-listen 127.0.0.1:0
    replica_ports+=("$(stack_replica_port "$name")")
done
stack_start_nginx 2 "${replica_ports[@]}"
direct="http://127.0.0.1:${replica_ports[0]}"

# The replica that holds nginx's idle upstream connections after a request from 127.0.0.1.
curl -s -o /dev/null "$entry/newphase"
picked=none
for i in 0 1; do
    if [ -n "$(ss -Htn state established "( dport = :${replica_ports[$i]} )")" ]; then picked=$(echo ab | cut -c$((i + 1))); fi
done

echo "== $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg); ${seconds}s per run; nginx $(nginx -v 2>&1 | sed 's|.*/||')"
echo "== through nginx: $entry (127.0.0.1 goes to replica $picked); direct: replica a at $direct"
echo "== probes (wrk): requests/s, p99 ms, timeouts, errors"
for connections in $levels; do
    compare_probes nginx "$entry" direct "$direct" "$connections" "$seconds"
done

# "pairs/s p99_ms errors" of a k3drawd_load run of named calls.
calls() {
    "$load" --url "$1" --mode call --clients "$2" --seconds "$seconds" | awk '{
        for (i = 1; i <= NF; i++) { split($i, v, "="); f[v[1]] = v[2] }
        printf "%s %s %s\n", f["per_second"], f["p99_ms"], f["errors"] }'
}
echo "== named calls (handshake + newestdraw, k3drawd_load): pairs/s, p99 ms, errors"
for clients in $levels; do
    set -- $(calls "$entry" "$clients")
    nginx_rate=$1
    nginx_p99=$2
    echo "nginx  $clients clients: $1/s p99 $2 ms errors $3"
    set -- $(calls "$direct" "$clients")
    echo "direct $clients clients: $1/s p99 $2 ms errors $3"
    echo "ratio  $clients clients, nginx / direct: $(echo "$nginx_rate $1 $nginx_p99 $2" |
        awk '{ printf "%.2f pairs/s, %.2f p99", $1 / $2, $3 / $4 }')"
done

echo "== insert (POST /admin/draw on replica a) to every replica's /newphase"
python3 "$here/insert_latency.py" "$(stack_admin_port a)" "$work/token" "$first_insert_day" "$inserts" \
    a="${replica_ports[0]}" b="${replica_ports[1]}"
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
