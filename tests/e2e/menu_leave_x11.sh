#!/bin/bash
# The leave that XWayland sends as its pointer leaves one of the gadget's
# surfaces: towards the root, at a point inside the window. It comes when
# the pointer goes out onto the compositor's own surfaces, and also when
# it passes from the menu onto the gadget's body or back. On a plain X
# server (openbox, which frames the gadget) the test sends it by hand,
# with the pointer put where each case says: it ends the menu only when
# the pointer is over none of the gadget's windows.
#   menu_leave_x11.sh
set -u
source "$(dirname "$0")/desktops.sh"
gadget=
e2e_init menu_leave_x11 '[ -n "$gadget" ] && kill "$gadget" 2>/dev/null && wait "$gadget"'

[ -x "$ROOT/build/daywane" ] && [ -x "$DESKTOP_TOOLS/send-leave" ] ||
    fail "build the native tree first (build/daywane, build/tools/e2e/send-leave)"
desktop_start openbox || fail "the desktop did not start"
cp "$ROOT/build/daywane" "$work/daywane"
"$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!
window=$(desktop_gadget_window) || fail "no window appeared"
read -r left top _ _ <<<"$(desktop_window_box "$window")"
menus() { desktop_popups_of "$window"; }
no_menu() { [ -z "$(menus)" ]; }
a_menu() { [ -n "$(menus)" ]; }

# A right click near the gadget's top-left: the menu opens there, the body
# above it and left of it.
open_menu() {
    desktop_input "move $((left + 30)) $((top + 20))" "move $((left + 40)) $((top + 25))" \
        "click 3" || fail "input failed"
    wait_until 5 a_menu || fail "$1: a right click opened no menu"
    read -r menu mx my mw mh <<<"$(menus | head -1)"
}

# The pointer to X Y, then the leave to WHICH (menu or gadget) at a point
# inside that window; with "then X2 Y2", the pointer there 20 ms after it.
leave_with_pointer_at() {
    local which=$1 x=$2 y=$3 to=$menu lx=$((mx + 10)) ly=$((my + 10)) after=()
    [ "$which" = gadget ] && to=$window lx=$((left + 20)) ly=$((top + 10))
    [ "${4:-}" = "then" ] && after=(20 "$5" "$6")
    desktop_input "move $x $y" || fail "input failed"
    "$DESKTOP_TOOLS/send-leave" "$to" "$lx" "$ly" "${after[@]}" || fail "send-leave failed"
}

# The pointer over one of the gadget's windows, or on it a moment after
# the leave (XWayland's enter of the next surface coming late): the menu
# stays, and an item is chosen by the click that follows (events come in
# order: the leave is handled before the motion and the click).
while IFS='|' read -r what which x y later; do
    open_menu "before $what"
    before=$(command_count "$work/out.txt")
    # shellcheck disable=SC2086 # its words
    leave_with_pointer_at "$which" $((x)) $((y)) $later
    # The centiseconds' row, the fourth of five.
    desktop_input "move $((mx + mw / 2)) $((my + mh * 7 / 10))" "click 1" || fail "input failed"
    wait_for_command "$work/out.txt" "$before" ||
        fail "$what: the leave ended the menu ($(a_menu && echo still shown || echo gone)), the click chose nothing"
    tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "$what: the click gave $(tail -1 "$work/out.txt")"
    wait_until 3 no_menu || fail "$what: the menu stayed open after the click chose"
    echo "menu_leave_x11: the menu stays for a leave with the pointer $what"
done <<EOT
on the gadget's body above the menu, the leave the menu's|menu|mx + 20|my - 8
on the gadget's body left of the menu, the leave the menu's|menu|mx - 15|my + 20
on the menu, the leave the gadget's|gadget|mx + 20|my + 20
on the bare desktop, then 20 ms later on the gadget's body|menu|$(desktop_desktop_point | tr ' ' '|')|then $((left + 60)) $((top + 15))
EOT

# The pointer over no window of the gadget's: the menu ends.
while IFS='|' read -r what which point; do
    open_menu "before $what"
    read -r x y <<<"$point"
    [ -n "$y" ] || fail "$what: no such place on this desktop"
    leave_with_pointer_at "$which" "$x" "$y"
    wait_until 3 no_menu || fail "$what: the menu stayed after the leave"
    echo "menu_leave_x11: the menu ends for a leave with the pointer $what"
done <<EOT
on the bare desktop|menu|$(desktop_desktop_point)
on the panel, another program's window|menu|$(desktop_panel_point)
EOT

desktop_input "key Escape" || fail "input failed"
kill "$gadget" && wait "$gadget"
gadget=
desktop_stop || fail "the desktop left something behind"
echo "menu_leave_x11: passed"
