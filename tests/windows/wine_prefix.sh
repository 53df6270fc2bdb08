#!/usr/bin/env bash
# The Wine prefix the Windows tests share within one test run: made fresh before the first of
# them, removed after the last.
#
#   bash wine_prefix.sh make|remove PREFIX
set -euo pipefail
action=$1 prefix=$2
rm -rf "$prefix"
if [ "$action" = make ]; then
  WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d" wineboot -i
  WINEPREFIX=$prefix wineserver -w
  test -f "$prefix/system.reg"
fi
