#!/bin/bash
# What the operators' figures cost the request path: wrk's probes at 256 connections against
# k3drawd as built now (counting every request, with Prometheus scraping its /metrics every
# second meanwhile) and against a k3drawd built without the figures, in turns on 127.0.0.1.
#
#   bench/server/metrics_cost.sh K3DRAWD_NOW K3DRAWD_BEFORE [ROUNDS] [SECONDS]
# K3DRAWD_BEFORE comes from a build of the commit before the figures, e.g.
#   git worktree add /tmp/k3-before <commit> && cmake -S /tmp/k3-before -B /tmp/k3-before/build \
#     -G Ninja -DK3_BUILD_GUI=OFF -DBUILD_TESTING=OFF && cmake --build /tmp/k3-before/build --target k3drawd
set -eu

now=$1
before=$2
rounds=${3:-3}
seconds=${4:-5}
connections=256
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wrk_probe.sh"
command -v wrk >/dev/null || { echo "wrk is not installed" >&2; exit 2; }
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
pids=
cleanup() {
    [ -n "$pids" ] && kill $pids 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# start NAME PROGRAM [OPTION...]: the service on a free port; its address in $work/NAME.url.
start() {
    local name=$1 program=$2
    shift 2
    "$program" --listen 127.0.0.1:0 --db "$work/$name.sqlite3" --quiet "$@" >"$work/$name.out" 2>&1 &
    pids="$pids $!"
    for _ in $(seq 100); do
        grep -q "listening on" "$work/$name.out" && break
        sleep 0.1
    done
    sed -n 's|.*listening on \(http://127\.0\.0\.1:[0-9]*\)/.*|\1|p' "$work/$name.out" >"$work/$name.url"
}
start now "$now" --admin-listen 127.0.0.1:0
start before "$before"
metrics=$(sed -n 's|.*metrics on http://\(127\.0\.0\.1:[0-9]*\)/metrics|\1|p' "$work/now.out")
# Prometheus' part: a scrape a second for the whole run.
(while :; do curl -s "http://$metrics/metrics" >/dev/null; sleep 1; done) &
pids="$pids $!"

for round in $(seq "$rounds"); do
    echo "== round $round"
    compare_probes counted "$(cat "$work/now.url")" bare "$(cat "$work/before.url")" "$connections" "$seconds"
done
