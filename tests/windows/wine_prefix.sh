#!/usr/bin/env bash
# The Wine prefix the Windows tests share within one test run: made fresh before the first of
# them, removed after the last. No server is kept running between the tests: Wine's own processes
# (services, explorer...) would hold the pipes of the test that started them, and tests that wait
# for the prefix to fall idle (wineserver -w) would wait for ever.
#
#   bash wine_prefix.sh make|remove PREFIX
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"
command -v wine >/dev/null || { echo "wine_prefix: wine is not installed (scripts/install-deps)" >&2; exit 1; }
[ -d "$prefix" ] && { wineserver -k 2>/dev/null || true; }
rm -rf "$prefix"
if [ "$action" = make ]; then
  wineboot -i
  wineserver -w
  test -f "$prefix/system.reg"
fi
