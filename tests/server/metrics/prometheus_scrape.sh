#!/usr/bin/env bash
# A real Prometheus scraping two k3drawd replicas that draw at random on one PostgreSQL database,
# every second; the figures are read back through Prometheus' query API.
#   prometheus_scrape.sh K3DRAWD
set -uo pipefail

drawd=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in prometheus promtool curl python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/install-deps"; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"  # the cluster runs as postgres when this runs as root
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    bash "$here/../../support/pg_cluster.sh" stop "$work/pg"
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# said NAME TEXT: waits up to 10 s for TEXT in the output of NAME.
said() {
    for _ in $(seq 100); do
        grep -q "$2" "$work/$1.out" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "FAIL: $1 did not say '$2':"; cat "$work/$1.out"; exit 1
}

db=$(bash "$here/../../support/pg_cluster.sh" start "$work/pg") || { echo "FAIL: the PostgreSQL cluster did not start"; exit 1; }

start_replica() {
    "$drawd" --listen 127.0.0.1:0 --admin-listen 127.0.0.1:0 --db "$db" --interval 2 --quiet >"$work/$1.out" 2>&1 &
    pids+=("$!")
    said "$1" "metrics on"
}
start_replica a
start_replica b
public_a=$(sed -n 's|.*listening on \(http://127\.0\.0\.1:[0-9]*\)/.*|\1|p' "$work/a.out")
metrics_a=$(sed -n 's|.*metrics on http://\(127\.0\.0\.1:[0-9]*\)/metrics|\1|p' "$work/a.out")
metrics_b=$(sed -n 's|.*metrics on http://\(127\.0\.0\.1:[0-9]*\)/metrics|\1|p' "$work/b.out")

echo "== the metrics text"
for target in "$metrics_a" "$metrics_b"; do
    curl -sf "http://$target/metrics" >"$work/metrics.txt" || fail "GET http://$target/metrics"
    promtool check metrics <"$work/metrics.txt" >"$work/check.out" 2>&1 &&
        pass "promtool check metrics on $target" || fail "promtool check metrics on $target: $(cat "$work/check.out")"
done
status=$(curl -s -o /dev/null -w '%{http_code}' "$public_a/metrics")
[ "$status" = 404 ] && pass "the public address has no /metrics" || fail "the public address answered /metrics with $status"

echo "== Prometheus"
prometheus_port=$(free_port)
cat >"$work/prometheus.yml" <<CONF
global:
  scrape_interval: 1s
  evaluation_interval: 1s
scrape_configs:
  - job_name: k3drawd
    static_configs:
      - targets: ["$metrics_a"]
        labels: {replica: a}
      - targets: ["$metrics_b"]
        labels: {replica: b}
CONF
prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/tsdb" \
    --web.listen-address="127.0.0.1:$prometheus_port" >"$work/prometheus.out" 2>&1 &
pids+=("$!")
api="http://127.0.0.1:$prometheus_port/api/v1/query"

# value QUERY: the single value of an instant query; empty when it gives no single sample.
value() {
    curl -s --get --data-urlencode "query=$1" "$api" | python3 -c '
import json, sys
try:
    result = json.load(sys.stdin)["data"]["result"]
except (ValueError, KeyError):
    sys.exit(0)
if len(result) == 1:
    print(result[0]["value"][1])'
}

# eventually DESCRIPTION QUERY CONDITION: waits up to 15 s for the value to meet the Python
# condition on v (a float).
eventually() {
    local got=
    for _ in $(seq 60); do
        got=$(value "$2")
        if [ -n "$got" ] && python3 -c "import sys; v = float(sys.argv[1]); sys.exit(0 if $3 else 1)" "$got"; then
            pass "$1 ($2 = $got)"
            return 0
        fi
        sleep 0.25
    done
    fail "$1: $2 = '${got}', wanted $3"
}

eventually "both replicas are scraped" 'count(up{job="k3drawd"} == 1)' 'v == 2'
probes='sum(k3drawd_requests_total{replica="a", route="probe", status="200"}) or vector(0)'
eventually "the probe counter is read" "$probes" 'v >= 0'
before=$(value "$probes")
for _ in $(seq 25); do curl -sf "$public_a/newphase" >/dev/null || fail "GET /newphase"; done
eventually "25 probes made are counted" "$probes" "v == $before + 25"
eventually "the probes' durations are counted too" \
    'sum(k3drawd_request_duration_seconds_count{replica="a", route="probe"})' "v >= $before + 25"

eventually "exactly one of the two replicas writes the draws" 'sum(k3drawd_writer{source="random"})' 'v == 1'
eventually "both replicas report their role" 'count(k3drawd_writer{source="random"})' 'v == 2'

matched=
for _ in $(seq 20); do
    newest=$(curl -sf "$public_a/newphase")
    scraped=$(value 'k3drawd_newest_period{replica="a"}')
    if [ -n "$scraped" ] && [ "$(python3 -c 'import sys; print(int(float(sys.argv[1])))' "$scraped")" = "$newest" ]; then
        matched=$newest
        break
    fi
    sleep 0.25
done
[ -n "$matched" ] && pass "the newest period matches /newphase ($matched)" ||
    fail "the newest period in Prometheus ('$scraped') never matched /newphase ('$newest')"
eventually "the draws made are counted as stored at random" 'sum(k3drawd_draws_stored_total{source="random"})' 'v >= 1'

echo "== shipped configuration and rules"
deploy="$here/../../../deploy/prometheus"
promtool check config "$deploy/prometheus.yml" >"$work/config.out" 2>&1 &&
    pass "promtool check config" || fail "promtool check config: $(cat "$work/config.out")"
(cd "$deploy" && promtool test rules k3drawd.rules.test.yml) >"$work/rules.out" 2>&1 &&
    pass "promtool test rules" || fail "promtool test rules: $(cat "$work/rules.out")"

echo "== $failures failed check(s) =="
[ "$failures" -eq 0 ]
