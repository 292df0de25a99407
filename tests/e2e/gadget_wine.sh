#!/bin/bash
# The Windows gadget under Wine on a private X display with a window
# manager, for the build tree given (build-win32 or build-win64): it starts,
# prints the trace line, shows a 298 x 100 window, stores a window-manager
# move at close, ends with status 0 when asked to close, and starts again
# where it was; a stored position off the screen, or one whose far edge no
# LONG holds, starts it on the screen instead.
set -u
tree=${1:?usage: gadget_wine.sh build-win32|build-win64}
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init "gadget_wine $tree" '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_wine "$tree"
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

[ -f "$ROOT/$tree/tools/window-state.exe" ] || fail "build the tree first ($tree/tools/window-state.exe)"
e2e_x11 openbox
cp "$ROOT/$tree/daywane.exe" "$work/daywane.exe"

# Starts the gadget and waits for its window to be shown at X Y, 298 x 100,
# by the X server and by Wine (what it stores at close is Wine's view).
start_gadget() {
    (cd "$work" && exec wine daywane.exe >"$work/out.txt" 2>"$work/err.txt") &
    gadget=$!
    window=$(wait_for_shown_window 60)
    [ -n "$window" ] || fail "no window appeared: $(cat "$work/err.txt")"
    wait_for_geometry "$window" "$1" "$2" 298 100 100 ||
        fail "$3: the window is ${WIDTH}x$HEIGHT at $X,$Y, not 298x100 at $1,$2"
    wait_for_wine_place "$tree" "$window" 30 remind || fail "$3: $WINE_PLACE_FAILURE"
}

stop_gadget() {
    # Asked as Windows asks a program to close: WM_CLOSE to its window.
    wine "$ROOT/$tree/tools/close-window.exe" || fail "could not ask the gadget to close"
    wait_for_exit "$gadget" 150
    local status=$?
    gadget=
    [ "$status" -eq 0 ] || fail "exit status $status after the close request: $(cat "$work/err.txt")"
}

# With no settings: centred.
start_gadget 491 462 "the first start"
grep -q "^Rect: 0, 0, 298, 100" "$work/out.txt" || fail "no trace line: $(cat "$work/out.txt")"
xdotool windowmove "$window" 120 140
wait_for_geometry "$window" 120 140 298 100 50 ||
    fail "a window-manager move left the window at $X,$Y, not 120,140"
wait_for_wine_place "$tree" "$window" 20 || fail "after a window-manager move: $WINE_PLACE_FAILURE"
stop_gadget
tr -d '\r' <"$work/daywane.ini" >"$work/settings.txt"
grep -qx 'left=120' "$work/settings.txt" && grep -qx 'top=140' "$work/settings.txt" ||
    fail "settings not stored: $(cat "$work/settings.txt")"
start_gadget 120 140 "a start at the stored 120,140"
stop_gadget

# Off the screen: brought onto it at the nearest place, and stored so.
printf '[Daywane]\r\nleft=5000\r\ntop=3000\r\n' >"$work/daywane.ini"
start_gadget 982 924 "a start stored off the screen, brought to 982,924"
stop_gadget
tr -d '\r' <"$work/daywane.ini" >"$work/settings.txt"
grep -qx 'left=982' "$work/settings.txt" && grep -qx 'top=924' "$work/settings.txt" ||
    fail "not stored as shown: $(cat "$work/settings.txt")"

# A rectangle that cannot be formed: the default place, a sane window.
printf '[Daywane]\r\nleft=2147483647\r\ntop=2147483647\r\n' >"$work/daywane.ini"
start_gadget 491 462 "a stored 2147483647,2147483647, centred"
stop_gadget
echo "gadget_wine $tree: passed"
