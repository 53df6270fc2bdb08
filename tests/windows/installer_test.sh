#!/usr/bin/env bash
# The Windows installer in a fresh Wine prefix: a silent install per user, the installed program
# runs, and the silent uninstall removes the program, its shortcut and its uninstall entry but
# keeps the user's settings file.
#
#   xvfb-run -a bash installer_test.sh PACKAGE_SCRIPT BUILD_DIR
set -euo pipefail
package=$1 build=$2
product=澜星吉林快三平刷独胆计划
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work" "$WINEPREFIX"' EXIT

bash "$package" x86_64 "$build" "$work" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup=$work/$product-$version-setup.exe
[ -f "$setup" ] || fail "no installer $setup"

wineboot -i
wineserver -w
user=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -not -name Public -print -quit)
folder=$user/AppData/Local/Programs/$product
shortcut=$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/$product.lnk
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"

wine "$setup" /S
wineserver -w
for file in k3replay.exe k3client.exe 卸载.exe; do
  [ -f "$folder/$file" ] || fail "not installed: $folder/$file"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
wine reg query "$key" /v DisplayVersion | grep -q "$version" || fail "no uninstall entry with version $version"

# The installed programs run and are the project's version.
out=$(wine "$folder/k3replay.exe" --version | tr -d '\r')
[ "$out" = "k3replay $version" ] || fail "k3replay --version printed '$out'"
if [ -f "$folder/$product.exe" ]; then
  wine "$folder/$product.exe" &
  window=$!
  sleep 5
  kill -0 "$window" 2>/dev/null || fail "the installed program ended at once"
  kill "$window"
else
  echo "note: the build has no $product.exe; the installed tools were run" >&2
fi
wineserver -k || true
wineserver -w

# The user's settings stay after a silent uninstall.
printf '[%s]\r\n' "$product" >"$folder/配置.ini"
wine "$folder/卸载.exe" /S
wineserver -w
[ -f "$folder/配置.ini" ] || fail "the settings file was removed"
[ "$(ls -A "$folder")" = 配置.ini ] || fail "left behind: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is still there"; fi
echo "installer: installed, ran and uninstalled $setup"
