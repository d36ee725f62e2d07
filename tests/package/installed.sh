#!/usr/bin/env bash
# Installs the build to a temporary prefix as a craftsman's machine would get it, checks the
# menu entry, the metadata, the icons, the manual page and the documentation there, asks the
# installed program its version and usage without a display, then starts it; last, builds the
# Debian package and has lintian check it.
# Usage: installed.sh <cmake> <cpack> <build folder> <AppStream id> <icon size>...
set -euo pipefail

cmake=$1 cpack=$2 build=$3 app_id=$4
sizes=("${@:5}")
work=$(mktemp -d)
velmo_pid= watch_pid=
cleanup() {
    [ -n "$velmo_pid" ] && kill "$velmo_pid" 2>/dev/null
    [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

share=$prefix/share
desktop=$share/applications/velmo.desktop
for f in bin/velmo share/velmo/Aide/guide.pdf share/velmo/Aide/presentation.rtf \
         share/applications/velmo.desktop share/metainfo/$app_id.metainfo.xml \
         share/icons/hicolor/scalable/apps/velmo.svg share/man/man1/velmo.1.gz \
         share/doc/velmo/copyright share/doc/velmo/changelog.gz; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for s in "${sizes[@]}"; do
    png=$share/icons/hicolor/${s}x${s}/apps/velmo.png
    file -b "$png" 2>/dev/null | grep -q "^PNG image data, $s x $s," || fail "icon $png: $(file -b "$png" 2>&1)"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
# Also checks that the metadata's launchable names the installed menu entry.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree $prefix"
metainfo=$share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -n "$command" ] && [ -x "$prefix/bin/$command" ] || fail "the menu's command '$command' is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -s "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the menu's icon '$icon' is not installed"

# Asked in a terminal without a display, the program answers and ends.
velmo_cli() {
    (cd "$work" && exec timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        APPDATA="$work/cli" "$prefix/bin/velmo" "$@" >"$work/cli.out" 2>"$work/cli.err")
}
status=0 && velmo_cli --version || status=$?
version=$(cat "$work/cli.out")
[ "$status" -eq 0 ] && [[ "$version" =~ ^Velmo\ [0-9]+(\.[0-9]+)+$ ]] ||
    fail "velmo --version: status $status, '$version' $(cat "$work/cli.err")"
version=${version#Velmo }
status=0 && velmo_cli --help || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/cli.err" ] || fail "velmo --help: status $status $(cat "$work/cli.err")"
for line in "dossiers des entreprises  $work/cli/Velmo/dossiers" \
            "préférences               $work/cli/Velmo/velmo.ini" \
            "guide                     $share/velmo/Aide/guide.pdf"; do
    grep -qxF "  $line" "$work/cli.out" || fail "velmo --help does not say '$line': $(cat "$work/cli.out")"
done
status=0 && velmo_cli --aide || status=$?
[ "$status" -eq 2 ] && [ ! -s "$work/cli.out" ] && grep -q "^Utilisation" "$work/cli.err" ||
    fail "velmo --aide: status $status, the usage not on the error output alone"
# Started without a screen: a French sentence and status 1, not the windowing library's abort.
status=0 && velmo_cli || status=$?
[ "$status" -eq 1 ] && grep -q "aucun écran graphique" "$work/cli.err" ||
    fail "velmo without a display: status $status $(cat "$work/cli.err")"

# The manual page renders without a warning; the changelog, the metadata and the manual page
# speak of the version the program says.
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$share/man/man1/velmo.1.gz" \
    >"$work/man.out" 2>"$work/man.err" || fail "man -l velmo.1.gz"
[ ! -s "$work/man.err" ] || fail "man -l velmo.1.gz: $(cat "$work/man.err")"
grep -q "^NOM" "$work/man.out" && grep -q -- "--version" "$work/man.out" &&
    grep -q "Velmo $version" "$work/man.out" || fail "the manual page: $(head -20 "$work/man.out")"
changelog=$(zcat "$share/doc/velmo/changelog.gz" | sed -n 1p)
[[ "$changelog" == "velmo ($version) "* ]] || fail "the changelog's last entry is not $version: $changelog"
release=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")
[ "$release" = "$version" ] || fail "the metadata's last release is not $version: $release"

# First start of the installed program: the skeleton database is made before the splash; with
# the splash set to pass by itself, the presentation follows and reads its page from the
# installed Aide folder, then waits for the user.
appdata=$work/appdata
mkdir -p "$appdata/Velmo"
printf '[Splash]\nAuto=O\n' >"$appdata/Velmo/velmo.ini"
aide=$share/velmo/Aide
opened=$work/opened
inotifywait -m -e open --format %f "$aide" >"$opened" 2>"$work/inotify.err" &
watch_pid=$!
for _ in $(seq 50); do
    grep -q "Watches established" "$work/inotify.err" && break
    sleep 0.1
done
grep -q "Watches established" "$work/inotify.err" || fail "inotifywait does not watch $aide"

(cd "$work" && exec env -u VELMO_AIDE QT_QPA_PLATFORM=offscreen APPDATA="$appdata" HOME="$work" \
    "$prefix/bin/velmo" >"$work/velmo.out" 2>&1) &
velmo_pid=$!
for _ in $(seq 300); do
    grep -q "^presentation.rtf$" "$opened" && break
    kill -0 "$velmo_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$appdata/Velmo/Squelette/Velmo.abs" ] || fail "no skeleton database was made in APPDATA"
grep -q "^presentation.rtf$" "$opened" || fail "the presentation was not read from $aide"
sleep 2
if ! kill -0 "$velmo_pid" 2>/dev/null; then
    wait "$velmo_pid" && status=0 || status=$?
    velmo_pid=
    fail "velmo ended (status $status) instead of waiting for the user"
    cat "$work/velmo.out" >&2
fi

# The Debian package, made in the work folder: lintian finds no error and no warning.
"$cmake" -E make_directory "$work/deb"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.out" 2>&1 ||
    { cat "$work/cpack.out" >&2; fail "cpack -G DEB"; }
deb=$(find "$work/deb" -maxdepth 1 -name 'velmo_*.deb')
if [ -n "$deb" ]; then
    [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not $version"
    [[ "$(dpkg-deb -f "$deb" Recommends)" == *xdg-utils* ]] || fail "the package does not recommend xdg-utils"
    lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1 || fail "lintian $deb"
    grep -v "root privileges" "$work/lintian.out" || true
else
    fail "cpack made no velmo_*.deb"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "installed tree, command line, first start and package: passed"
