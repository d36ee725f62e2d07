#!/usr/bin/env bash
# Installs the build to a temporary prefix as a craftsman's machine would get it, checks the
# menu entry, the metadata and the icons there, then starts the installed program.
# Usage: installed.sh <cmake> <build folder> <AppStream id> <icon size>...
set -euo pipefail

cmake=$1 build=$2 app_id=$3
sizes=("${@:4}")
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
         share/icons/hicolor/scalable/apps/velmo.svg; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for s in "${sizes[@]}"; do
    png=$share/icons/hicolor/${s}x${s}/apps/velmo.png
    file -b "$png" 2>/dev/null | grep -q "^PNG image data, $s x $s," || fail "icon $png: $(file -b "$png" 2>&1)"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
# Also checks that the metadata's launchable names the installed menu entry.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree $prefix"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -n "$command" ] && [ -x "$prefix/bin/$command" ] || fail "the menu's command '$command' is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -s "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the menu's icon '$icon' is not installed"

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

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "installed tree and first start: passed"
