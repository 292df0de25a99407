#!/bin/bash
# The Windows gadget's menu under Wine, for the build tree given: a right
# click opens it, its close item ends the gadget with status 0, the trace line
# and the settings file are there. A screenshot of the open menu is kept in
# the build tree (menu-wine.png) for a person to check the Japanese texts.
set -u
tree=${1:?usage: menu_wine.sh build-win32|build-win64}
source "$(dirname "$0")/../../scripts/lib.sh"
work=$(mktemp -d)
export WINEPREFIX="$ROOT/$tree/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# An English locale: the texts must not depend on the system's code page.
export LANG=en_US.UTF-8 LC_ALL=C.UTF-8
trap 'kill $gadget 2>/dev/null; wineserver -k 2>/dev/null; stop_window_manager; stop_private_display; rm -rf "$work"' EXIT
fail() { echo "menu_wine $tree: $*" >&2; exit 1; }

start_private_display || exit 1
start_window_manager || exit 1
cp "$ROOT/$tree/daywane.exe" "$work/daywane.exe"
(cd "$work" && exec wine daywane.exe >"$work/out.txt" 2>"$work/err.txt") &
gadget=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Daywane$' | head -1)
[ -n "$window" ] || fail "no window appeared"
sleep 1
xdotool mousemove --window "$window" 150 50 click 3
sleep 1
import -window root "$ROOT/$tree/menu-wine.png"
xdotool key c
wait_for_exit "$gadget" 100
status=$?
gadget=
[ "$status" -eq 0 ] || fail "the close item ended the gadget with status $status"
tr -d '\r' <"$work/out.txt" | grep -qx "Command: 0, 0" || fail "no trace line: $(cat "$work/out.txt")"
[ -f "$work/daywane.ini" ] || fail "no settings file"
echo "menu_wine $tree: passed"
