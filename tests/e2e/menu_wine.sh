#!/bin/bash
# The Windows gadget's menu under Wine, for the build tree given: a right
# click opens it, its close item, chosen by its key and then by the pointer on
# a path that strays over the gadget's body first, ends the gadget with
# status 0, the trace line and the settings file are there. A screenshot of
# the open menu is kept in the build tree (menu-wine.png) for a person to
# check the Japanese texts.
set -u
tree=${1:?usage: menu_wine.sh build-win32|build-win64}
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init "menu_wine $tree" '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_wine "$tree"
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# An English locale: the texts must not depend on the system's code page.
export LANG=en_US.UTF-8 LC_ALL=C.UTF-8

[ -f "$ROOT/$tree/tools/window-state.exe" ] || fail "build the tree first ($tree/tools/window-state.exe)"
e2e_x11 openbox
cp "$ROOT/$tree/daywane.exe" "$work/daywane.exe"

# Starts the gadget with no settings, opens its menu with a right click in
# the body, closes it by HOW (key or pointer) and checks the ending.
close_from_menu() {
    local how=$1 status
    rm -f "$work/daywane.ini"
    (cd "$work" && exec wine daywane.exe >"$work/out.txt" 2>"$work/err.txt") &
    gadget=$!
    window=$(wait_for_shown_window 60)
    [ -n "$window" ] || fail "$how: no window appeared"
    # A click reaches the gadget only where Wine thinks the window is: placed
    # by the window manager, and held there by Wine too.
    wait_for_geometry "$window" 491 462 298 100 100 ||
        fail "$how: the window is ${WIDTH}x$HEIGHT at $X,$Y, not 298x100 centred at 491,462"
    wait_for_wine_place "$tree" "$window" 30 remind || fail "$how: $WINE_PLACE_FAILURE"
    xdotool mousemove --window "$window" 150 50 click 3
    wait_for_wine_state "$tree" menu 20 ||
        fail "$how: the right click opened no menu (Wine: $WINE_RECT $WINE_STATE): $(cat "$work/err.txt")"
    if [ "$how" = key ]; then
        import -window root "$ROOT/$tree/menu-wine.png"
        xdotool key c
    else
        # The close item is the first of five of one height: the middle of the
        # menu's top fifth. The pointer goes from the click up onto the body,
        # out of the menu, then down onto the item.
        local left top right bottom
        read -r left top right bottom <<<"$WINE_MENU_RECT"
        [ -n "${bottom:-}" ] || fail "pointer: Wine gave no place for the open menu"
        xdotool mousemove $((left - 30)) $((top - 20)) \
            mousemove $((left + 20)) $((top + (bottom - top) / 10)) click 1
    fi
    wait_for_exit "$gadget" 150
    status=$?
    gadget=
    [ "$status" -eq 0 ] || fail "$how: the close item ended the gadget with status $status"
    tr -d '\r' <"$work/out.txt" | grep -qx "Command: 0, 0" || fail "$how: no trace line: $(cat "$work/out.txt")"
    [ -f "$work/daywane.ini" ] || fail "$how: no settings file"
}

close_from_menu key
close_from_menu pointer
echo "menu_wine $tree: passed"
