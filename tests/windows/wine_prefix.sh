#!/usr/bin/env bash
# The Wine prefix the Windows tests share within one test run: made fresh before the first of
# them, with its server kept running so that each test's program starts in a moment; its server
# ended and the prefix removed after the last.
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
  # Its output goes nowhere: a server holding the test's pipes would keep ctest waiting.
  wineserver -p </dev/null >/dev/null 2>&1
fi
