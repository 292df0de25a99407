#!/bin/bash
# The Windows gadget under Wine on a private X display with a window
# manager, for the build tree given (build-win32 or build-win64): it starts,
# prints the trace line, shows a 298 x 100 window, stores a window-manager
# move at close, ends with status 0 when asked to close, and starts again
# where it was; a stored position off the screen, or one whose far edge no
# LONG holds, starts it on the screen instead.
set -u
tree=${1:?usage: gadget_wine.sh build-win32|build-win64}
source "$(dirname "$0")/../../scripts/lib.sh"
work=$(mktemp -d)
export WINEPREFIX="$ROOT/$tree/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
trap 'kill $gadget 2>/dev/null; wineserver -k 2>/dev/null; stop_window_manager; stop_private_display; rm -rf "$work"' EXIT
fail() { echo "gadget_wine $tree: $*" >&2; exit 1; }

start_private_display || exit 1
start_window_manager || exit 1
cp "$ROOT/$tree/daywane.exe" "$work/daywane.exe"

start_gadget() {
    (cd "$work" && exec wine daywane.exe >"$work/out.txt" 2>"$work/err.txt") &
    gadget=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Daywane$' | head -1)
    [ -n "$window" ] || fail "no window appeared: $(cat "$work/err.txt")"
    sleep 1
}

stop_gadget() {
    # Asked as Windows asks a program to close: WM_CLOSE to its window.
    wine "$ROOT/$tree/tools/close-window.exe" || fail "could not ask the gadget to close"
    wait_for_exit "$gadget" 150
    local status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after the close request: $(cat "$work/err.txt")"
}

start_gadget
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 298 ] && [ "$HEIGHT" = 100 ] || fail "window is ${WIDTH}x$HEIGHT, not 298x100"
grep -q "^Rect: 0, 0, 298, 100" "$work/out.txt" || fail "no trace line: $(cat "$work/out.txt")"
xdotool windowmove "$window" 120 140
sleep 1
stop_gadget
tr -d '\r' <"$work/daywane.ini" >"$work/settings.txt"
grep -qx 'left=120' "$work/settings.txt" && grep -qx 'top=140' "$work/settings.txt" ||
    fail "settings not stored: $(cat "$work/settings.txt")"
start_gadget
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" = 120 ] && [ "$Y" = 140 ] || fail "restarted at $X,$Y, not at the stored 120,140"
stop_gadget

# Off the screen: brought onto it at the nearest place, and stored so.
printf '[Daywane]\r\nleft=5000\r\ntop=3000\r\n' >"$work/daywane.ini"
start_gadget
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" = 982 ] && [ "$Y" = 924 ] || fail "started off the screen at $X,$Y, not brought to 982,924"
stop_gadget
tr -d '\r' <"$work/daywane.ini" >"$work/settings.txt"
grep -qx 'left=982' "$work/settings.txt" && grep -qx 'top=924' "$work/settings.txt" ||
    fail "not stored as shown: $(cat "$work/settings.txt")"

# A rectangle that cannot be formed: the default place, a sane window.
printf '[Daywane]\r\nleft=2147483647\r\ntop=2147483647\r\n' >"$work/daywane.ini"
start_gadget
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH,$HEIGHT" = 298,100 ] && [ "$X,$Y" = 491,462 ] ||
    fail "a stored 2147483647,2147483647 gave ${WIDTH}x$HEIGHT at $X,$Y, not 298x100 centred"
stop_gadget
echo "gadget_wine $tree: passed"
