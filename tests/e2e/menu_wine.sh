#!/bin/bash
# The Windows gadget's menu under Wine, for the build tree given: a right
# click opens it, its close item ends the gadget with status 0, the trace line
# and the settings file are there. A screenshot of the open menu is kept in
# the build tree (menu-wine.png) for a person to check the Japanese texts.
set -u
tree=${1:?usage: menu_wine.sh build-win32|build-win64}
source "$(dirname "$0")/../../scripts/lib.sh"
work=$(mktemp -d)
gadget=
export WINEPREFIX="$ROOT/$tree/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# An English locale: the texts must not depend on the system's code page.
export LANG=en_US.UTF-8 LC_ALL=C.UTF-8
trap '[ -n "$gadget" ] && kill $gadget 2>/dev/null; wineserver -k 2>/dev/null; stop_window_manager; stop_private_display; rm -rf "$work"' EXIT
fail() { echo "menu_wine $tree: $*" >&2; exit 1; }

[ -f "$ROOT/$tree/tools/window-state.exe" ] || fail "build the tree first ($tree/tools/window-state.exe)"
start_private_display || exit 1
start_window_manager || exit 1
cp "$ROOT/$tree/daywane.exe" "$work/daywane.exe"
(cd "$work" && exec wine daywane.exe >"$work/out.txt" 2>"$work/err.txt") &
gadget=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Daywane$' | head -1)
[ -n "$window" ] || fail "no window appeared"
# A click reaches the gadget only where Wine thinks the window is: placed by
# the window manager, and held there by Wine too.
wait_for_geometry "$window" 491 462 298 100 100 ||
    fail "the window is ${WIDTH}x$HEIGHT at $X,$Y, not 298x100 centred at 491,462"
wait_for_wine_place "$tree" "$window" 30 remind || fail "$WINE_PLACE_FAILURE"
xdotool mousemove --window "$window" 150 50 click 3
wait_for_wine_state "$tree" menu 20 ||
    fail "the right click opened no menu (Wine: $WINE_RECT $WINE_STATE): $(cat "$work/err.txt")"
import -window root "$ROOT/$tree/menu-wine.png"
xdotool key c
wait_for_exit "$gadget" 150
status=$?
gadget=
[ "$status" -eq 0 ] || fail "the close item ended the gadget with status $status"
tr -d '\r' <"$work/out.txt" | grep -qx "Command: 0, 0" || fail "no trace line: $(cat "$work/out.txt")"
[ -f "$work/daywane.ini" ] || fail "no settings file"
echo "menu_wine $tree: passed"
