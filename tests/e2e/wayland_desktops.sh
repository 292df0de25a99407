#!/bin/bash
# The gadget's Wayland front end on a desktop with the layer shell, driven
# through the compositor as a user drives it, and seen on the compositor's
# screenshots (a layer surface is in no window list a client can read):
#
# - chosen by itself where WAYLAND_DISPLAY names such a compositor, even
#   with an X display at hand: no X window, no window in the compositor's
#   list; no error line, with a notification area or without one;
# - the first start centres it on the output, 298 x 100; a stored place is
#   where it shows next time, to the pixel, also over the bar and at the
#   output's far corner;
# - without stay on top another window covers it, with it the gadget stays
#   in front of that window even once it is activated;
# - translucency blends it with what is under it;
# - a right click opens the menu at the pointer; Escape closes it, and so
#   does a click on the bare desktop; keys choose (arrows and Enter, a
#   mnemonic), and so does the pointer by paths that stray over the body
#   and across the menu's edges, slow and in jumps; About opens its box
#   and Enter closes it; close ends it with status 0, the place shown
#   stored.
#
# The gadget's clock is held, so that its picture only changes by what the
# test does. Drags and resizes: drag_desktops.sh with DESKTOP_FRONT_END=wayland.
#   wayland_desktops.sh sway|kwin
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: wayland_desktops.sh sway|kwin}
DESKTOP_FRONT_END=wayland
gadget= other=
e2e_init "wayland_desktops[$name]" 'desktop_uncover_screen; stop_processes $other $gadget'

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
[ -n "$DESKTOP_FAKETIME_LIB" ] || fail "libfaketime is not installed"
desktop_start "$name" || fail "the desktop did not start"
desktop_supports layer-shell || fail "$name offers no layer shell"
cp "$ROOT/build/daywane" "$work/daywane"

desktop_park_pointer || fail "input failed"
desktop_screenshot "$work/bare.png" || fail "no screenshot of the bare desktop"

commands() { command_count "$work/out.txt"; }
# The gadget's box on the screen once it holds still: two screenshots in a
# row give the same.
GADGET_AREA=20000
shown_box() {
    local first
    first=$(desktop_changed_box "$work/bare.png" "$GADGET_AREA" "$work/now.png") &&
        box=$(desktop_changed_box "$work/bare.png" "$GADGET_AREA" "$work/now.png") && [ "$box" = "$first" ]
}
# Starts the gadget (with "keep", from the settings stored before; ENV...
# goes before the program) and waits for it on the screen: sets box and
# left top width height.
start_gadget() {
    local keep=$1
    shift
    [ "$keep" = keep ] || rm -f "$work/daywane.ini"
    # shellcheck disable=SC2046 # the held clock's variables
    env $(desktop_held_clock 2026-12-20 12:00:00) "$@" "$work/daywane" >"$work/out.txt" \
        2>"$work/err.txt" &
    gadget=$!
    box=
    wait_until 15 shown_box || fail "nothing of the gadget showed on the screen: $(cat "$work/err.txt")"
    read -r left top width height <<<"$box"
    desktop_screenshot "$work/gadget.png" || fail "no screenshot"
}

# The menu: what changed since the screenshot before the click that opened
# it.
MENU_AREA=3000
menu_box() { desktop_changed_box "$work/before-menu.png" "$MENU_AREA" "$work/now.png"; }
a_menu() { menu_box >/dev/null; }
no_menu() { ! a_menu; }
# A right click at X Y (default the gadget's middle), the pointer then a
# little up-left of it, on the body, off the menu (sway draws the pointer
# into its screenshots): sets mx my mw mh, and pointer_x pointer_y.
open_menu() {
    local x=${2:-$((left + width / 2))} y=${3:-$((top + height / 2))}
    desktop_screenshot "$work/before-menu.png" || fail "no screenshot"
    desktop_input "move $((x - 10)) $((y - 5))" "move $x $y" "click 3" || fail "input failed"
    # The menu opens where the pointer is when the gadget reads the click.
    wait_until 5 a_menu || fail "$1: a right click at $x,$y opened no menu"
    pointer_x=$((x - 25)) pointer_y=$((y - 25))
    desktop_input "move $((x - 12)) $((y - 12))" "move $pointer_x $pointer_y" || fail "input failed"
    wait_until 5 a_menu || fail "$1: the menu closed as the pointer went onto the gadget's body"
    read -r mx my mw mh <<<"$(menu_box)"
}
closed_with_place() {
    expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$left" "top=$top" \
        "width=$width" "height=$height" || fail "$1: $CLOSE_FAILURE; shown at $left $top $width $height"
    gadget=
}
close_by_key() {
    open_menu "$1"
    desktop_input "key c" || fail "input failed"
    closed_with_place "$1, closed by the menu's key"
}
no_error_line() {
    [ ! -s "$work/err.txt" ] || fail "$1: the gadget wrote to stderr: $(head -3 "$work/err.txt")"
}

# --- chosen by itself, centred on the first start ---------------------------

start_gadget new
[ "$box" = "$(((DESKTOP_WIDTH - 298) / 2)) $(((DESKTOP_HEIGHT - 100) / 2)) 298 100" ] ||
    fail "the first start shows it at $box (x y w h), not centred on the output at 298 x 100"
[ -z "$(xdotool search --name '^Daywane$' 2>/dev/null)" ] ||
    fail "with WAYLAND_DISPLAY and DISPLAY both set, the gadget made an X window"
if [ "$DESKTOP" = sway ]; then
    swaymsg -t get_tree | jq -e --argjson pid "$gadget" '[.. | objects | select(.pid? == $pid)] | length == 0' \
        >/dev/null || fail "sway lists a window of the gadget's"
fi
say "chosen by itself beside an X display: centred on the output at $left,$top, 298 x 100, no X window"

# The icon: an item with waybar's watcher, shown on the bar (tray_status_desktops.sh
# works its menu); none and no word of it where there is no watcher (KWin
# without a Plasma panel).
item=org.kde.StatusNotifierItem-$gadget-1
watched() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems 2>/dev/null | grep -q "$item"
}
if desktop_supports sni-tray; then
    wait_until 10 watched || fail "the watcher has no $item"
    bar_icon() {
        local x y w h area
        desktop_screenshot "$work/now.png" || return 1
        while read -r x y w h area; do
            ((y + h <= DESKTOP_SWAY_BAR_HEIGHT && x > DESKTOP_WIDTH / 2 && area >= 30)) && return 0
        done <<<"$(desktop_changes "$work/bare.png" "$work/now.png")"
        return 1
    }
    wait_until 10 bar_icon || fail "no icon came to the bar"
    say "its icon is an item of the watcher's, shown on the bar"
else
    desktop_bus_has org.kde.StatusNotifierWatcher && fail "$DESKTOP has a watcher after all"
    say "no notification area: no item (the end checks that nothing was said of it)"
fi

# Its picture, whole: the panel's light band where the layer put it.
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}
[ "$(pixel "$work/gadget.png" $((left + 295)) $((top + 60)))" = 192,192,192 ] ||
    fail "the panel's band is not at $((left + 295)),$((top + 60))"

# --- the menu ---------------------------------------------------------------

open_menu "the first menu"
[ "$mx,$my" = "$((left + width / 2)),$((top + height / 2))" ] ||
    fail "the menu opened at $mx,$my, not at the pointer ($((left + width / 2)),$((top + height / 2)))"
desktop_input "key Escape" || fail "input failed"
wait_until 5 no_menu || fail "Escape left the menu open"
say "a right click opens the menu at the pointer; Escape closes it"

# A click on the bare desktop: the compositor ends the popup's grab.
bare_x=$((DESKTOP_WIDTH - 60)) bare_y=$((DESKTOP_HEIGHT - 60))
open_menu "before a click on the desktop"
desktop_input "move $((mx + 20)) $((my + 10))" "move $((bare_x - 100)) $((bare_y - 30))" \
    "move $bare_x $bare_y" "click 1" || fail "input failed"
wait_until 5 no_menu || fail "a click on the desktop at $bare_x,$bare_y left the menu open"
[ "$(commands)" = 0 ] || fail "a click on the desktop chose $(tail -1 "$work/out.txt")"
say "a click on the bare desktop closes the menu and chooses nothing"

# Types KEYS into the open menu and waits for the command they give, and
# for the menu to go where the choice changes nothing else on the screen
# (with "changes" first, it changes more: stacking, translucency).
choose_by_key() {
    local before changes=
    [ "$1" = changes ] && changes=1 && shift
    before=$(commands)
    desktop_input "$@" || fail "input failed"
    wait_for_command "$work/out.txt" "$before" || fail "the keys $* in the menu gave no command"
    [ -n "$changes" ] || wait_until 5 no_menu || fail "the menu stayed open after the keys $*"
}
open_menu "before the arrows"
choose_by_key "key Down" "key Down" "key Down" "key Down" "key Return"
tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "Down x4, Enter gave $(tail -1 "$work/out.txt")"
open_menu "before a mnemonic"
choose_by_key "key m"
tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "the mnemonic m gave $(tail -1 "$work/out.txt")"
say "keys reach the menu: Down x4 + Enter and the mnemonic m both switch the centiseconds"

# The pointer, from near where the menu opened at the gadget's top-left, to
# the centiseconds (the fourth of five rows), by paths that stray
# (desktop_follow). Points are arithmetic of the menu's box.
pointer_paths=(
    "in one jump|jump|"
    "slowly, straight down|slow|"
    "up over the gadget's body and down, slowly|slow|mx+20 my-6"
    "out over the left edge onto the body and back, in jumps|jump|mx+10 my+30 mx-10 my+30 mx+10 my+40"
    "back and forth across the top edge, pixel by pixel|slow|mx+30 my+2 mx+30 my-2 mx+30 my+2 mx+30 my-3 mx+30 my+1"
    "round the menu over the body and the desktop, slowly|slow|mx-8 my+20 mx-8 my-6 mx+mw+8 my-6 mx+mw+8 my+30"
)
for path in "${pointer_paths[@]}"; do
    IFS='|' read -r what pace points <<<"$path"
    before=$(commands)
    open_menu "before $what" $((left + 40)) $((top + 25))
    # shellcheck disable=SC2086 # the points' words
    desktop_follow "$pace" $points "mx+mw/2" "my+mh*7/10"
    a_menu || fail "$what: the menu closed on the way"
    desktop_input "click 1" || fail "input failed"
    wait_for_command "$work/out.txt" "$before" || fail "$what: the click on the centiseconds gave no command"
    tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "$what: the click gave $(tail -1 "$work/out.txt")"
    wait_until 5 no_menu || fail "$what: the menu stayed open after the click chose"
done
say "the pointer chooses the centiseconds by ${#pointer_paths[@]} paths, over the body, across" \
    "the menu's edges and out onto the desktop, slow and in jumps"
# The centiseconds were switched an even number of times: the picture is
# the gadget's screenshot again.
desktop_park_pointer || fail "input failed"
wait_until 5 no_menu || fail "the gadget's picture did not come back after the choices"

# About: a box of its own, closed by Enter.
about_open() { desktop_changed_box "$work/gadget.png" 10000 >/dev/null; }
about_closed() { ! about_open; }
open_menu "before About"
desktop_input "key a" || fail "input failed"
desktop_park_pointer || fail "input failed"
wait_until 5 about_open || fail "About opened no box"
if [ "$DESKTOP" = sway ]; then
    swaymsg -t get_tree | jq -e --argjson pid "$gadget" '[.. | objects | select(.pid? == $pid)] | length == 1' \
        >/dev/null || fail "the About box is no window of sway's"
fi
desktop_input "key Return" || fail "input failed"
wait_until 5 about_closed || fail "Enter did not close the About box"
say "About opens its box and Enter closes it"

# --- stay on top and translucency -------------------------------------------

# Another window (plain magenta, which nothing of the gadget is) over the
# gadget's left part, activated by a click on its part below the gadget.
strip_of() { convert "$1" -crop "180x15+$((left + 2))+$((top + 2))" +repage "$2"; }
convert -size 180x15 xc:'#ff00ff' "$work/magenta.png"
strip_of "$work/gadget.png" "$work/reference.png"
strip_differs_from() {
    desktop_screenshot "$work/shot.png" && strip_of "$work/shot.png" "$work/strip.png" &&
        compare -metric AE -fuzz 4% "$work/strip.png" "$1" null: 2>&1 | cut -d' ' -f1
}
covered() { [ "$(strip_differs_from "$work/magenta.png")" -lt 135 ]; }
in_front() { [ "$(strip_differs_from "$work/reference.png")" -lt 135 ]; }
xclock -norender -bg '#ff00ff' -fg '#ff00ff' -hd '#ff00ff' -hl '#ff00ff' -update 3600 \
    -geometry "240x$((height + 140))+$((left - 40))+$((top - 60))" >/dev/null 2>&1 &
other=$!
wait_until 10 eval 'other_window=$(xdotool search --onlyvisible --pid '"$other"' 2>/dev/null | head -1); [ -n "$other_window" ]' ||
    fail "the covering xclock did not appear"
if [ "$DESKTOP" = sway ]; then
    swaymsg "[id=$((other_window))] floating enable, resize set 240 $((height + 140)), " \
        "move absolute position $((left - 40)) $((top - 60))" >/dev/null || fail "sway did not float the xclock"
fi
click_x=$((left + 90)) click_y=$((top + height + 20))
activate_other() {
    desktop_input "move $((click_x - 10)) $((click_y - 5))" "move $click_x $click_y" "click 1" ||
        fail "input failed"
}
activate_other
wait_until 5 covered || fail "without stay on top, the xclock over the gadget does not cover it" \
    "($(strip_differs_from "$work/magenta.png") pixels of the caption not its)"
open_menu "before stay on top" $((left + width - 20)) $((top + height / 2))
choose_by_key changes "key s"
wait_until 5 in_front || fail "stay on top: the gadget does not show over the xclock"
activate_other
sleep 0.5 # what a compositor restacks on a click, it restacks at once
wait_until 5 in_front || fail "stay on top: the activated xclock covers the gadget"
say "stay on top keeps the gadget in front of an activated window on the screen; without it" \
    "the window covers the gadget"
open_menu "before stay on top again" $((left + width - 20)) $((top + height / 2))
choose_by_key changes "key s"
activate_other
wait_until 5 covered || fail "stay on top cleared: the xclock does not cover the gadget again"
say "cleared, the window covers it again"
stop_processes "$other"
other=
desktop_park_pointer || fail "input failed"
wait_until 5 in_front || fail "the gadget did not show again once the xclock went"

band() { desktop_screenshot "$work/band.png" && pixel "$work/band.png" $((left + 295)) $((top + 60)) | cut -d, -f1; }
faded() { [ "$(band)" -lt 192 ]; }
open_menu "before translucency" $((left + width - 20)) $((top + height / 2))
choose_by_key changes "key t"
wait_until 5 faded || fail "translucency: the panel's band still shows $(band)"
say "translucency blends the panel with the desktop under it (its band $(band) of 192)"
open_menu "before translucency off" $((left + width - 20)) $((top + height / 2))
choose_by_key changes "key t"
wait_until 5 eval '[ "$(band)" = 192 ]' || fail "translucency off: the band shows $(band), not 192"

# --- close, and the place next time ----------------------------------------

# Close by the pointer, round the menu's right edge over the body.
open_menu "before close" $((left + 40)) $((top + 25))
desktop_follow slow "mx+20" "my-6" "mx+mw+8" "my-6" "mx+mw+8" "my+12" "mx+mw/2" "my+mh/10"
desktop_input "click 1" || fail "input failed"
closed_with_place "the close item by the pointer"
no_error_line "with $([ "$DESKTOP" = sway ] && echo "waybar's notification area" || echo "no notification area")"
say "the close item ends it with status 0, the place shown stored; no line on stderr"

# Stored places, each where it shows next time: one below the bar, one
# over it (the bar's zone does not push it down; without stay on top it is
# under the bar, which covers its top rows), one at the output's
# bottom-right corner.
places=(
    "100 200 298 100"
    "5 5 298 100"
    "$((DESKTOP_WIDTH - 447)) $((DESKTOP_HEIGHT - 150)) 447 150"
)
for place in "${places[@]}"; do
    read -r l t w h <<<"$place"
    printf '[Daywane]\nleft=%s\ntop=%s\nwidth=%s\nheight=%s\n' "$l" "$t" "$w" "$h" >"$work/daywane.ini"
    GADGET_AREA=$((w * h / 2))
    start_gadget keep
    seen=$place
    if [ "$DESKTOP" = sway ] && [ "$t" -lt "$DESKTOP_SWAY_BAR_HEIGHT" ]; then
        seen="$l $DESKTOP_SWAY_BAR_HEIGHT $w $((h - DESKTOP_SWAY_BAR_HEIGHT + t))"
    fi
    [ "$box" = "$seen" ] || fail "stored at $place (x y w h), it shows at $box, not $seen"
    read -r left top width height <<<"$place"
    close_by_key "started at $place"
    say "stored at $place, it shows there"
done

desktop_stop || fail "the desktop left something behind"
say passed
