#!/usr/bin/env bash
# The deployment example as an operator runs it, on loopback: a PostgreSQL database made by
# deploy/postgres/setup.sh in a throwaway cluster, two k3drawd replicas fed from it behind nginx
# with deploy/nginx/k3drawd.conf (its ports changed to free ones), and k3client and the
# window-free shell's start-up talking to nginx only. When a replica dies, nginx's other replica
# answers.
#
#   tests/deploy/nginx_replicas.sh K3DRAWD K3CLIENT SHELL_STARTUP_CHECK
set -euo pipefail

drawd=$1
client=$2
startup_check=$3
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$root/deploy/nginx/k3drawd.conf"
command -v nginx >/dev/null || { echo "FAIL: nginx is not installed (scripts/install-deps installs it)"; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers run as another user
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    bash "$root/tests/support/pg_cluster.sh" stop "$work/pg"
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure when it fails
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); tail -5 "$work/nginx-error.log"; fi
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits for the "listening on" line of a started k3drawd and prints its port.
replica_port() {
    local out=$1 tries=0
    until grep -q "listening on" "$out" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "FAIL: a replica did not start: $(cat "$out")" >&2; exit 1; }
        sleep 0.1
    done
    sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$out"
}

# Yesterday's first 60 draws, newest 060.
day=$(date -d yesterday +%Y%m%d)
for n in $(seq -w 1 60); do printf '|+|%s0%s|+||+|%s,%s,%s|+|\r\n' "$day" "$n" $((10#$n % 6 + 1)) 2 5; done >"$work/draws.txt"
bash "$root/tests/support/pg_cluster.sh" start "$work/pg" >/dev/null ||
    { echo "FAIL: the PostgreSQL cluster did not start"; exit 1; }
PGHOST="$work/pg" PGUSER=k3 PGDATABASE=postgres bash "$root/deploy/postgres/setup.sh" secret >/dev/null
db="postgresql://k3drawd:secret@/k3draws?host=$work/pg"
"$drawd" import --db "$db" "$work/draws.txt" >/dev/null

nginx_port=$(free_port)
entry="http://127.0.0.1:$nginx_port"
replica_ports=()
start_replica() {  # start_replica NAME PORT (0: a free one)
    "$drawd" --source feed --db "$db" --listen "127.0.0.1:$2" --trusted-proxy 127.0.0.1 \
        --public-url "$entry" --quiet >"$work/$1.out" 2>&1 &
    pids+=("$!")
}
for name in a b; do
    start_replica "$name" 0
    replica_ports+=("$(replica_port "$work/$name.out")")
done

sed -e "s|server 127.0.0.1:19201 |server 127.0.0.1:${replica_ports[0]} |" \
    -e "s|server 127.0.0.1:19202 |server 127.0.0.1:${replica_ports[1]} |" \
    -e "s|listen 19200;|listen 127.0.0.1:$nginx_port;|" "$site" >"$work/site.conf"
grep -q "127.0.0.1:${replica_ports[1]} " "$work/site.conf" || { echo "FAIL: the site's replica lines changed shape"; exit 1; }
cat >"$work/nginx.conf" <<CONF
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
    access_log off;
    include $work/site.conf;
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
pids+=("$!")
tries=0
until curl -s -o /dev/null "$entry/newphase"; do
    tries=$((tries + 1))
    [ "$tries" -lt 50 ] || { echo "FAIL: nginx did not start: $(cat "$work/nginx-error.log")"; exit 1; }
    sleep 0.1
done

through_nginx() { "$client" --init "$entry/" "$@"; }
newest_is_060() { through_nginx newest | grep -q "${day}060"; }
check "init through nginx names nginx as the draw address" sh -c "'$client' --init '$entry/' init | grep -q '$entry'"
check "newest through nginx is ${day}060" newest_is_060
check "history 50 through nginx has 50 lines" sh -c "[ \"\$('$client' --init '$entry/' history 50 | wc -l)\" -eq 50 ]"
check "the probe through nginx names ${day}060" sh -c "[ \"\$(curl -s '$entry/newphase')\" = '${day}060' ]"
check "the shell's start-up through nginx shows ${day}060 and 50 rows" "$startup_check" "$entry/" "${day}060"

# Whichever replica the hash picked, each is stopped once while the other runs.
stop() { kill "$1"; wait "$1" 2>/dev/null || true; }
stop "${pids[0]}"
check "with replica a gone, newest still answers" newest_is_060
check "with replica a gone, the shell's start-up still completes" "$startup_check" "$entry/" "${day}060"
start_replica a "${replica_ports[0]}"
replica_port "$work/a.out" >/dev/null
# nginx takes a failed replica back once the site's fail_timeout has passed in whole seconds.
sleep $(($(sed -n 's/.*fail_timeout=\([0-9]*\)s.*/\1/p' "$site" | head -1) + 1))
stop "${pids[1]}"
check "with replica b gone, newest still answers" newest_is_060
stop "${pids[-1]}"
check "with both gone, newest fails" sh -c "! '$client' --init '$entry/' newest >/dev/null 2>&1"

echo "== $failures failed check(s) =="
[ "$failures" -eq 0 ]
