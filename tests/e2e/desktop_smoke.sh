#!/bin/bash
# The gadget on one desktop as a user first meets it, driven through the
# compositor: its window appears as a 298 x 100 window centred where the
# desktop centres windows, with no decorations and no taskbar entry, and its
# picture is on the screen where X says the window is; a right click in it
# opens the menu at the pointer and Escape closes it; its tray icon shows
# where the desktop has a notification area for it; closed as a user closes
# a window, it ends with status 0 and stores what X showed; and the desktop
# stops with nothing of it left behind.
#   desktop_smoke.sh openbox|xfce|gnome-shell|mutter|kwin|sway
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: desktop_smoke.sh DESKTOP}
gadget=
# A failure keeps the gadget's output and the screenshots for a look.
e2e_init "desktop_smoke[$name]" 'stop_processes $gadget'

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
desktop_start "$name" || fail "the desktop did not start"

# Where the desktop puts a window that asks to be centred on the screen.
# sway places floating windows itself, in the middle of the workspace's
# area (below its bar), whatever the window asked for.
expected_place() {
    local w=$1 h=$2 area
    if [ "$DESKTOP" = sway ]; then
        area=$(swaymsg -t get_workspaces -r | jq -r '.[] | select(.focused) | .rect | "\(.x) \(.y) \(.width) \(.height)"')
        set -- $area
        echo "$(($1 + ($3 - w) / 2)) $(($2 + ($4 - h) / 2))"
    else
        echo "$(((DESKTOP_WIDTH - w) / 2)) $(((DESKTOP_HEIGHT - h) / 2))"
    fi
}

at_place() { [ "$(desktop_window_box "$window")" = "$1" ]; }

# The screen's pixel at X Y as "R,G,B".
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}

menus() { desktop_popups_of "$window"; }
no_menu() { [ -z "$(menus)" ]; }
a_menu() { [ -n "$(menus)" ]; }

# The settings file is named after the executable, beside it.
cp "$ROOT/build/daywane" "$work/daywane"
"$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!
window=$(desktop_gadget_window) || fail "no window appeared: $(cat "$work/err.txt")"

# Its place: the window manager may still be placing it when it maps.
place="$(expected_place 298 100) 298 100"
wait_until 5 at_place "$place" ||
    fail "the window is at $(desktop_window_box "$window") (x y w h), not $place"
read -r left top width height <<<"$place"
say "appears at $left,$top, ${width}x$height"

frame=$(desktop_frame_box "$window") || fail "the window has no place in the X tree"
# weston frames an undecorated window too, in a window larger by the margin
# it draws the shadow in (32 pixels a side) and nothing else.
bare_frame=$place
[ "$DESKTOP" = weston ] &&
    bare_frame="$((left - 32)) $((top - 32)) $((width + 64)) $((height + 64))"
[ "$frame" = "$bare_frame" ] || fail "decorated: the frame around it is $frame (x y w h)"
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
[[ $extents != *=* ]] || [[ $extents == *"= 0, 0, 0, 0" ]] || fail "frame extents: $extents"
if desktop_supports skip-taskbar; then
    state=$(xprop -id "$window" _NET_WM_STATE)
    [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "it has a taskbar entry: $state"
else
    say "$DESKTOP keeps no skip-taskbar state: not checked"
fi

# Its picture where X says it is: the panel's light right band, once the
# first frame has reached the screen (on a busy machine that takes a while).
band_shown() {
    desktop_screenshot "$work/start.png" || return 1
    band=$(pixel "$work/start.png" $((left + 295)) $((top + 60)))
    [ "$band" = 192,192,192 ]
}
if desktop_supports screenshot; then
    band=
    wait_until 5 band_shown ||
        fail "the screen shows ${band:-nothing} where the panel's band should be ($((left + 295)),$((top + 60)))"
else
    say "no screenshot on $DESKTOP: its picture is not checked"
fi

# The menu, by a right click sent through the compositor: it opens with its
# corner at the pointer; Escape closes it.
click_x=$((left + width / 2)) click_y=$((top + height / 2))
desktop_input "move $click_x $click_y" "click 3" || fail "input failed"
wait_until 3 a_menu || fail "a right click at $click_x,$click_y opened no menu"
read -r _ menu_x menu_y _ <<<"$(menus | head -1)"
[ "$menu_x,$menu_y" = "$click_x,$click_y" ] ||
    fail "the menu opened at $menu_x,$menu_y, not at the pointer ($click_x,$click_y)"
desktop_input "key Escape" || fail "input failed"
wait_until 3 no_menu || fail "Escape did not close the menu: $(menus)"
say "a right click opens the menu at the pointer; Escape closes it"

# The tray icon, where the desktop has an XEmbed notification area and none
# that shows StatusNotifierItems: where it has one, the icon is an item
# (tests/e2e/tray_status_desktops.sh).
if desktop_supports xembed-tray && ! desktop_supports sni-tray; then
    wait_until 10 desktop_tray_icon_box || fail "no tray icon appeared"
    icon=$(desktop_tray_icon_box)
    # Drawn: its place on the screen is not of one colour.
    icon_drawn() {
        local ix iy iw ih
        read -r ix iy iw ih <<<"$icon"
        desktop_screenshot "$work/tray.png" &&
            [ "$(convert "$work/tray.png" -crop "${iw}x$ih+$ix+$iy" -unique-colors txt:- |
                grep -c '^[0-9]')" -gt 1 ]
    }
    if desktop_supports screenshot; then
        wait_until 5 icon_drawn || fail "the tray icon's place ($icon) shows one colour only"
    fi
    say "its tray icon is at $icon (x y w h)"
else
    say "$DESKTOP has no XEmbed-only notification area: no XEmbed icon checked"
fi

# Closed as a user closes a window: status 0, and what X showed is stored.
read -r left top width height <<<"$(desktop_window_box "$window")"
desktop_close_window "$window" || fail "the window manager could not be asked to close it"
expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$left" "top=$top" \
    "width=$width" "height=$height" ||
    fail "closed by the window manager, shown ${width}x$height at $left,$top: $CLOSE_FAILURE"
gadget=
say "closed with status 0; it stored ${width}x$height at $left,$top"

desktop_stop || fail "the desktop left something behind"
echo "desktop_smoke[$name]: passed"
