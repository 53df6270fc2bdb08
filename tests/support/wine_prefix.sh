#!/usr/bin/env bash
# The Wine prefix the Windows tests run in: `make DIR` makes a new one (and leaves its server
# running, so that each test's program starts in a moment), `remove DIR` ends its server and
# removes it. Wine's Mono and HTML engine are left out: their download prompts would block.
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"
case $action in
  make)
    command -v wine >/dev/null || { echo "wine_prefix: wine is not installed (scripts/install-deps)" >&2; exit 1; }
    rm -rf "$prefix"
    wineboot -i
    wineserver -w
    # A server kept for the run: every test's program starts without making one.
    wineserver -p
    ;;
  remove)
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    ;;
esac
