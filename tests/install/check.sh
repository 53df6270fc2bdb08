#!/usr/bin/env bash
# The installed programs and the packages, as a user and an operator meet them:
#   check.sh BUILD_DIR PACKAGE_DIR
# BUILD_DIR is a normal build (installed here into a scratch prefix), PACKAGE_DIR holds the two
# .deb files of scripts/package. Every check that fails is named; the exit status is 1 then.
set -uo pipefail

build=$(realpath "$1")
packages=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/../..")
version=$(sed -n 's/^project(k3 VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
window="澜星吉林快三平刷独胆计划"
app_id=net.lanxing.k3client
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

pass() {
    echo "ok: $*"
}

expect_files() {  # ROOT FILE...
    local root=$1 file
    shift
    for file in "$@"; do
        [ -e "$root/$file" ] && pass "$file" || fail "missing $file under $root"
    done
}

expect_status() {  # WANTED DESCRIPTION COMMAND...
    local wanted=$1 what=$2 got
    shift 2
    "$@" >"$scratch/out" 2>"$scratch/err"
    got=$?
    [ "$got" = "$wanted" ] && pass "$what exits $wanted" ||
        fail "$what exits $got, not $wanted: $(head -c 300 "$scratch/err")"
}

echo "== cmake --install into a scratch prefix =="
prefix=$scratch/prefix
if cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    pass "cmake --install"
else
    fail "cmake --install: $(tail -5 "$scratch/install.log")"
fi
expect_files "$prefix" \
    "bin/$window" bin/更新器 bin/k3-client bin/k3drawd bin/k3replay bin/k3client \
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
    "share/icons/hicolor/48x48/apps/$app_id.png" "share/icons/hicolor/128x128/apps/$app_id.png" \
    "share/icons/hicolor/256x256/apps/$app_id.png" \
    share/man/man1/k3drawd.1 share/man/man1/k3replay.1 share/man/man1/k3client.1 \
    lib/systemd/system/k3drawd.service etc/default/k3drawd lib/k3-client/libk3_page_view.so

echo "== desktop entry, metainfo and unit =="
expect_status 0 "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$app_id.desktop"
expect_status 0 "appstreamcli validate" appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
grep -q "^ExecStart=$prefix/bin/k3drawd " "$prefix/lib/systemd/system/k3drawd.service" &&
    pass "the unit starts the installed k3drawd" || fail "the unit's ExecStart is not $prefix/bin/k3drawd"
expect_status 0 "systemd-analyze verify" \
    env MANPATH="$prefix/share/man" systemd-analyze verify "$prefix/lib/systemd/system/k3drawd.service"

echo "== the units: hardened, secrets only as credentials =="
# expect_hardened NAME UNIT: systemd-analyze security rates the unit OK or better.
expect_hardened() {
    local rating
    rating=$(systemd-analyze security --offline=true "$2" 2>&1 | sed -n 's/.*Overall exposure level for .*: \([0-9.]*\) \([A-Z]*\).*/\1 \2/p')
    case "$rating" in
        *" OK" | *" SAFE") pass "$1 rated $rating by systemd-analyze security" ;;
        *) fail "$1 rated '${rating:-nothing}' by systemd-analyze security, not OK or better" ;;
    esac
}
# The replicas' unit with its admin drop-in, on the installed k3drawd, in a folder of units.
units=$scratch/units
mkdir -p "$units/k3drawd@19201.service.d"
sed "s|/usr/bin/k3drawd|$prefix/bin/k3drawd|" "$source_dir/deploy/systemd/k3drawd@.service" >"$units/k3drawd@.service"
cp "$source_dir/deploy/systemd/k3drawd-admin.conf" "$units/k3drawd@19201.service.d/admin.conf"
ln -s k3drawd@.service "$units/k3drawd@19201.service"
expect_status 0 "systemd-analyze verify of the replica unit with the admin drop-in" \
    env MANPATH="$prefix/share/man" SYSTEMD_UNIT_PATH="$units:" systemd-analyze verify "$units/k3drawd@19201.service"
expect_hardened "the packaged unit" "$prefix/lib/systemd/system/k3drawd.service"
expect_hardened "the replica unit" "$units/k3drawd@19201.service"
for unit in "$prefix/lib/systemd/system/k3drawd.service" "$units/k3drawd@.service"; do
    for setting in 'CapabilityBoundingSet=$' 'RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6$' \
        'SystemCallFilter=@system-service$' 'UMask=0077$' 'ProtectProc=invisible$'; do
        grep -q "^$setting" "$unit" && pass "$(basename "$unit") has ${setting%\$}" ||
            fail "$(basename "$unit") lacks ${setting%\$}"
    done
done
grep -q '^LoadCredential=db-password:/etc/k3drawd/db-password$' "$units/k3drawd@.service" &&
    grep -q -- '--db-password-file %d/db-password' "$units/k3drawd@.service" &&
    pass "the replica reads the database password as a credential" ||
    fail "the replica unit does not hand k3drawd the credential db-password"
grep -q '^LoadCredential=admin-token:/etc/k3drawd/admin-token$' "$source_dir/deploy/systemd/k3drawd-admin.conf" &&
    grep -q -- '--admin-token-file %d/admin-token' "$source_dir/deploy/systemd/k3drawd-admin.conf" &&
    pass "the admin drop-in reads the token as a credential" ||
    fail "the admin drop-in does not hand k3drawd the credential admin-token"
# What the units and the settings they read put on the command line holds no password.
grep -hE '^(K3DRAWD_[A-Z_]*|ExecStart)=' "$source_dir/deploy/systemd/"* "$prefix/etc/default/k3drawd" \
    "$prefix/lib/systemd/system/k3drawd.service" | grep -E '//[^/@]*:[^/@]*@|password=|token=' &&
    fail "a password stands in a unit's command line or its settings" ||
    pass "no password in the units' command lines or their settings"

for page in k3drawd k3replay k3client; do
    expect_status 0 "man $page" env MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1"
    [ -s "$scratch/err" ] && fail "man $page warns: $(head -c 300 "$scratch/err")"
done

echo "== the launcher keeps the settings in the player's folder =="
cat >"$scratch/fake-window" <<'FAKE'
#!/bin/sh
pwd
FAKE
mkdir -p "$scratch/launch"
cp "$prefix/bin/k3-client" "$scratch/launch/"
cp "$scratch/fake-window" "$scratch/launch/$window"
chmod +x "$scratch/launch/$window"
started_in=$(XDG_DATA_HOME="$scratch/data" "$scratch/launch/k3-client")
[ "$started_in" = "$scratch/data/k3-client" ] && pass "launcher starts the window in \$XDG_DATA_HOME/k3-client" ||
    fail "launcher started the window in '$started_in'"
started_in=$(cd / && env -u XDG_DATA_HOME HOME="$scratch/home" "$scratch/launch/k3-client")
[ "$started_in" = "$scratch/home/.local/share/k3-client" ] && pass "launcher falls back to ~/.local/share" ||
    fail "launcher without XDG_DATA_HOME started the window in '$started_in'"

echo "== programs: --version, --help, a bad option =="
for program in k3drawd k3replay k3client; do
    expect_status 0 "$program --version" "$prefix/bin/$program" --version
    grep -qx "$program $version" "$scratch/out" && pass "$program --version prints $version" ||
        fail "$program --version printed '$(cat "$scratch/out")'"
    expect_status 0 "$program --help" "$prefix/bin/$program" --help
    [ -s "$scratch/out" ] || fail "$program --help printed nothing"
    expect_status 2 "$program --no-such-option" "$prefix/bin/$program" --no-such-option
    grep -q "^$program: " "$scratch/err" || fail "$program names itself in its error: $(head -c 200 "$scratch/err")"
done
for tool in "$build/bench/server/k3drawd_load"; do
    [ -x "$tool" ] || continue
    expect_status 0 "$(basename "$tool") --help" "$tool" --help
    expect_status 2 "$(basename "$tool") --no-such-option" "$tool" --no-such-option
done

echo "== the two packages =="
client_deb=$(ls "$packages"/k3-client_"$version"_*.deb 2>/dev/null | head -1)
service_deb=$(ls "$packages"/k3drawd_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$client_deb" ] && pass "k3-client package $(basename "$client_deb")" || fail "no k3-client_$version package"
[ -n "$service_deb" ] && pass "k3drawd package $(basename "$service_deb")" || fail "no k3drawd_$version package"
if [ -n "$client_deb" ]; then
    dpkg-deb --contents "$client_deb" >"$scratch/client.list"
    for file in "./usr/bin/$window" ./usr/bin/k3-client "./usr/share/applications/$app_id.desktop" \
        "./usr/share/metainfo/$app_id.metainfo.xml" "./usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
        grep -q " $file\$" "$scratch/client.list" && pass "k3-client holds $file" || fail "k3-client lacks $file"
    done
    grep -q "更新器" "$scratch/client.list" && fail "k3-client carries the updater" || pass "k3-client carries no updater"
    # The window loads its HTML view from the place it was built to look in, seen from its own.
    dpkg-deb -x "$client_deb" "$scratch/client-root"
    # The path is a UTF-16 string literal of Qt's.
    view_folder=$(strings -el "$scratch/client-root/usr/bin/$window" | sed -n 's|^/\(\.\./lib/.*k3-client\)/$|\1|p' | head -1)
    [ -n "$view_folder" ] && [ -f "$scratch/client-root/usr/bin/$view_folder/libk3_page_view.so" ] &&
        pass "k3-client holds the page view where the window looks: usr/bin/$view_folder" ||
        fail "the window looks for its page view in '$view_folder', which the package lacks"
    depends=$(dpkg-deb -f "$client_deb" Depends)
    [[ "$depends" == *libqt6webenginewidgets6* ]] && pass "k3-client depends on $depends" ||
        fail "k3-client dependencies lack Qt WebEngine: '$depends'"
fi
if [ -n "$service_deb" ]; then
    dpkg-deb --contents "$service_deb" >"$scratch/service.list"
    for file in ./usr/bin/k3drawd ./usr/bin/k3replay ./usr/bin/k3client ./usr/lib/systemd/system/k3drawd.service \
        ./etc/default/k3drawd ./usr/share/man/man1/k3drawd.1 ./usr/share/man/man1/k3replay.1 \
        ./usr/share/man/man1/k3client.1; do
        grep -q " $file\$" "$scratch/service.list" && pass "k3drawd holds $file" || fail "k3drawd lacks $file"
    done
    depends=$(dpkg-deb -f "$service_deb" Depends)
    [[ "$depends" == *libsqlite3* && "$depends" == *libcurl* ]] && pass "k3drawd depends on $depends" ||
        fail "k3drawd dependencies lack SQLite or curl: '$depends'"
    dpkg-deb --ctrl-tarfile "$service_deb" | tar -xO ./conffiles 2>/dev/null | grep -qx /etc/default/k3drawd &&
        pass "/etc/default/k3drawd is a conffile" || fail "/etc/default/k3drawd is no conffile"
    dpkg-deb -x "$service_deb" "$scratch/extracted"
    grep -q "^ExecStart=/usr/bin/k3drawd " "$scratch/extracted/usr/lib/systemd/system/k3drawd.service" &&
        pass "the packaged unit starts /usr/bin/k3drawd" || fail "the packaged unit does not start /usr/bin/k3drawd"
    for program in k3drawd k3replay k3client; do
        expect_status 0 "packaged $program --version" "$scratch/extracted/usr/bin/$program" --version
        grep -qx "$program $version" "$scratch/out" && pass "packaged $program is $version" ||
            fail "packaged $program --version printed '$(cat "$scratch/out")'"
    done
fi

echo "== $failures failed check(s) =="
[ "$failures" -eq 0 ]
