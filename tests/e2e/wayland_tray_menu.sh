#!/bin/bash
# The gadget's own menu opened from its icon in waybar's bar on sway (a left
# click, which waybar hands to the gadget as Activate), with the Wayland
# front end: it opens, a click on the bare desktop closes it, Escape closes
# it, and the pointer chooses from it. The click that opened it was
# waybar's, not the gadget's: the menu must still close as any menu does.
#   wayland_tray_menu.sh [sway]
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:-sway}
DESKTOP_FRONT_END=wayland
gadget=
e2e_init "wayland_tray_menu[$name]" 'stop_processes $gadget'

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
[ -n "$DESKTOP_FAKETIME_LIB" ] || fail "libfaketime is not installed"
desktop_start "$name" || fail "the desktop did not start"
desktop_supports sni-tray && desktop_supports layer-shell || fail "$name has no bar with a tray or no layer shell"
cp "$ROOT/build/daywane" "$work/daywane"
desktop_park_pointer || fail "input failed"
desktop_screenshot "$work/bare.png" || fail "no screenshot"

# shellcheck disable=SC2046 # the held clock's variables
env -u DISPLAY $(desktop_held_clock 2026-12-20 12:00:00) "$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!
# The icon: a patch that changed on the bar's right half; the gadget's
# picture: the large one.
icon=
shown() {
    local x y w h area
    icon=
    desktop_screenshot "$work/gadget.png" || return 1
    while read -r x y w h area; do
        ((y + h <= DESKTOP_SWAY_BAR_HEIGHT && x > DESKTOP_WIDTH / 2 && area >= 30)) && icon="$x $y $w $h"
    done <<<"$(desktop_changes "$work/bare.png" "$work/gadget.png")"
    [ -n "$icon" ] && [ -n "$(desktop_changes "$work/bare.png" "$work/gadget.png" | awk '$5 >= 20000')" ]
}
wait_until 15 shown || fail "the gadget and its icon did not both show"
read -r ix iy iw ih <<<"$icon"
commands() { command_count "$work/out.txt"; }
menu_box() { desktop_changed_box "$work/gadget.png" 3000 "$work/now.png"; }
a_menu() { menu_box >/dev/null; }
no_menu() { ! a_menu; }
open_from_icon() {
    desktop_input "move $((ix + iw / 2 - 1)) $((iy + ih / 2))" "move $((ix + iw / 2)) $((iy + ih / 2))" \
        "click 1" || fail "input failed"
    wait_until 5 a_menu || fail "$1: a left click on the icon opened no menu of the gadget's"
    read -r mx my mw mh <<<"$(menu_box)"
}

open_from_icon "before a click on the desktop"
desktop_input "move $((mx + mw + 40)) $((my + mh + 40))" "move $((DESKTOP_WIDTH - 60)) $((DESKTOP_HEIGHT - 60))" \
    "click 1" || fail "input failed"
wait_until 5 no_menu || fail "the menu opened from the icon stayed open after a click on the bare desktop"
say "the menu opened from the icon closes on a click on the desktop"

open_from_icon "before Escape"
desktop_input "key Escape" || fail "input failed"
wait_until 5 no_menu || fail "Escape left the menu opened from the icon open"
say "Escape closes it"

open_from_icon "before a choice"
before=$(commands)
desktop_input "move $((mx + mw / 2)) $((my + 10))" "move $((mx + mw / 2)) $((my + mh * 7 / 10))" "click 1" ||
    fail "input failed"
wait_for_command "$work/out.txt" "$before" || fail "a click on the centiseconds gave no command"
tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "the click gave $(tail -1 "$work/out.txt")"
say "the pointer chooses from it"
stop_processes "$gadget"
gadget=
desktop_stop || fail "the desktop left something behind"
say passed
