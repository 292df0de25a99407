#!/bin/bash
# The gadget's icon in the notification area of a real desktop that shows
# StatusNotifierItems, driven through the compositor as a user drives it:
# the icon shows (and no XEmbed icon beside it), the desktop's own menu of
# it opens from a click with the gadget's five items, and each item chosen
# there runs its command, its check mark following; About opens the box and
# Close ends the gadget, whose icon then leaves the panel. Where the host
# calls Activate on a left click, the gadget's own menu opens. A panel that
# restarts gets the item again.
#   tray_status_desktops.sh gnome-shell|sway|xfce
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: tray_status_desktops.sh gnome-shell|sway|xfce}
gadget= HOST_PID=
e2e_init "tray_status_desktops[$name]" 'stop_processes $gadget'

[ -x "$ROOT/build/daywane" ] && [ -x "$ROOT/build/tools/status-host" ] ||
    fail "build the native tree first (build/daywane, build/tools/status-host)"
desktop_start "$name" || fail "the desktop did not start"
desktop_supports sni-tray || fail "$name shows no StatusNotifierItems"

# status-host, as a second client of the desktop's bus (the watcher is the
# desktop's), reads what the desktop reads of the item.
start_status_host || fail "status-host did not start"
ask() {
    status_host_ask "$@"
    case $? in
    0) ;;
    1) return 1 ;;
    *) fail "status-host did not answer '$*'" ;;
    esac
}
await() {  # SECONDS CMD...: CMD every 0.1 s until it holds
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The panel's strip, where the icon is looked for.
panel_box() {
    case $DESKTOP in
    gnome-shell) desktop_gnome_eval "$(desktop_gnome_js_box Main.panel)" && echo "$DESKTOP_REPLY" ;;
    sway) echo "0 0 $DESKTOP_WIDTH $DESKTOP_SWAY_BAR_HEIGHT" ;;
    xfce) desktop_window_box "$(desktop_x_panel)" ;;
    esac
}
# What changed between two pictures within the region WxH+X+Y, as "X Y W H"
# on the screen, leaving out the box "X Y W H" of IGNORED if given; nothing
# when nothing did.
changed() {
    local geometry offset=${3#*+} blank=()
    if [ -n "${4:-}" ]; then
        set -- "$1" "$2" "$3" $4
        blank=(-fill black -draw "rectangle $(($4 - 2)),$(($5 - 2)) $(($4 + $6 + 1)),$(($5 + $7 + 1))")
    fi
    geometry=$(convert "$1" "$2" -compose difference -composite "${blank[@]}" -crop "$3" +repage \
        -colorspace gray -threshold 8% -format '%@' info: 2>/dev/null)
    # %@ is the bounding box of what is not black: WxH+X+Y, 0x0 when nothing.
    case $geometry in
    0x0* | "") return 0 ;;
    esac
    local w=${geometry%%x*} rest=${geometry#*x}
    local h=${rest%%+*} x=${rest#*+}
    local y=${x#*+}
    x=${x%%+*}
    echo "$((${offset%%+*} + x)) $((${offset#*+} + y)) $w $h"
}
# What of the panel changed from the picture BEFORE.
panel_change() {
    local before=$1 box
    desktop_screenshot "$work/panel-now.png" || return 1
    box=$(panel_box) || return 1
    set -- $box
    box=$(changed "$before" "$work/panel-now.png" "${3}x${4}+${1}+${2}")
    [ -n "$box" ] && echo "$box"
}
# The icon's box on the panel, once it has one: the shell gives NaN for an
# actor not laid out yet.
icon_box() {
    local box
    box=$(icon_place) || return 1
    [[ $box =~ ^[0-9]+\ [0-9]+\ [1-9][0-9]*\ [1-9][0-9]*$ ]] && echo "$box"
}
icon_place() {
    case $DESKTOP in
    gnome-shell)
        # The extension files an item under "appindicator-BUSNAME...".
        desktop_gnome_eval "(() => { const k = Object.keys(Main.panel.statusArea).find(k => k.startsWith('appindicator-$service'));
            if (!k || !Main.panel.statusArea[k].visible) throw new Error('no item');
            return $(desktop_gnome_js_box "Main.panel.statusArea[k]"); })()" 2>/dev/null &&
            echo "$DESKTOP_REPLY"
        ;;
    *) panel_change "$work/panel-before.png" ;;
    esac
}
has_icon() { icon_box >/dev/null; }
no_icon() { ! has_icon; }

desktop_screenshot "$work/panel-before.png" || fail "no screenshot of the bare panel"
cp "$ROOT/build/daywane" "$work/daywane"
"$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!
window=$(desktop_gadget_window) || fail "no window appeared: $(cat "$work/err.txt")"
service=org.kde.StatusNotifierItem-$gadget-1
registered() { ask watched && grep -q "$service" <<<"$reply"; }
await 10 registered || fail "the watcher has no $service: '$reply'"
await 10 has_icon || fail "the item shows no icon on the panel"
icon=$(icon_box)
set -- $icon
icon_x=$(($1 + $3 / 2)) icon_y=$(($2 + $4 / 2))
# Drawn: its place on the screen is not of one colour.
icon_drawn() {
    desktop_screenshot "$work/icon.png" &&
        [ "$(convert "$work/icon.png" -crop "${3}x$4+$1+$2" -unique-colors txt:- | grep -c '^[0-9]')" -gt 1 ]
}
await 5 icon_drawn $icon || fail "the icon's place ($icon) shows one colour only"
say "the icon shows at $1,$2 (${3}x$4)"
desktop_supports xembed-tray && desktop_tray_icon_box >/dev/null &&
    fail "an XEmbed icon shows beside the item"

commands() { grep -c '^Command: ' "$work/out.txt"; }
more_commands() { [ "$(commands)" -gt "$1" ]; }
menu_open() {
    case $DESKTOP in
    gnome-shell)
        desktop_gnome_eval "(() => { const k = Object.keys(Main.panel.statusArea).find(k => k.startsWith('appindicator-$service'));
            return Main.panel.statusArea[k].menu.isOpen ? 'open' : 'closed'; })()" &&
            [ "$DESKTOP_REPLY" = open ]
        ;;
    # The host's menu is a surface of its own by the icon; the gadget's
    # window, which changes with every frame, is far from it.
    *) menu_box >/dev/null ;;
    esac
}
# The box of the host's menu: what changed near the icon, but the icon
# itself (a panel may light it up), since the pointer came to it.
menu_box() {
    local box left=$((icon_x - 300 < 0 ? 0 : icon_x - 300))
    desktop_screenshot "$work/menu.png" || return 1
    box=$(changed "$work/menu-before.png" "$work/menu.png" "600x300+$left+0" "$icon")
    [ -n "$box" ] && set -- $box && [ "$4" -gt 60 ] && echo "$box"
}
# Opens the desktop's menu of the icon and clicks its item N (1 to 5): on
# gnome-shell where the shell has it, elsewhere in the Nth fifth of the
# menu's box (five rows, and the menu's edges thinner than a row).
choose() {
    local n=$1 before
    before=$(commands)
    desktop_input "move $icon_x $icon_y"
    sleep 0.2
    desktop_screenshot "$work/menu-before.png"
    case $DESKTOP in
    gnome-shell) desktop_input "click 1" ;;
    *) desktop_input "click 3" ;;
    esac
    await 5 menu_open || fail "a click on the icon opened no menu (for item $n)"
    sleep 0.3
    if [ "$DESKTOP" = gnome-shell ]; then
        desktop_gnome_eval "(() => { const k = Object.keys(Main.panel.statusArea).find(k => k.startsWith('appindicator-$service'));
            return $(desktop_gnome_js_box "Main.panel.statusArea[k].menu._getMenuItems()[$((n - 1))]"); })()" ||
            fail "no item $n in the shell's menu"
        set -- $DESKTOP_REPLY
        desktop_input "move $(($1 + $3 / 2)) $(($2 + $4 / 2))" "click 1"
    else
        set -- $(menu_box)
        desktop_input "move $(($1 + $3 / 2)) $(($2 + $4 * (2 * n - 1) / 10))" "click 1"
    fi
    await 5 more_commands "$before" || fail "choosing item $n gave no command"
}
checks() {  # the five check marks as the host reads them: "0 0 0 1 0"
    ask layout "$service" || fail "no layout: $line"
    tr '|' '\n' <<<"$reply" | cut -d: -f2 | tr '\n' ' ' | sed 's/ $//'
}
checks_are() { [ "$(checks)" = "$1" ]; }
ornaments() {  # the shell's own check marks, as it shows them
    desktop_gnome_eval "(() => { const k = Object.keys(Main.panel.statusArea).find(k => k.startsWith('appindicator-$service'));
        return Main.panel.statusArea[k].menu._getMenuItems().map(i => i._ornament === imports.ui.popupMenu.Ornament.CHECK ? 1 : 0).join(' '); })()" &&
        echo "$DESKTOP_REPLY"
}

ask layout "$service" || fail "no layout: $line"
[ "$(tr '|' '\n' <<<"$reply" | wc -l)" = 5 ] || fail "the exported menu is not the five items: $reply"
[ "$(checks)" = "0 0 0 1 0" ] || fail "checks at the start: $(checks)"

choose 2
grep -qx 'Command: 1, 0' "$work/out.txt" || fail "item 2 gave $(tail -1 "$work/out.txt")"
if desktop_supports above; then
    await 3 sh -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
        fail "stay on top did not set _NET_WM_STATE_ABOVE"
fi
await 3 checks_are "0 1 0 1 0" || fail "checks after stay on top: $(checks)"
choose 3
await 3 checks_are "0 1 1 1 0" || fail "checks after translucent: $(checks)"
choose 4
await 3 checks_are "0 1 1 0 0" || fail "checks after centiseconds: $(checks)"
if [ "$DESKTOP" = gnome-shell ]; then
    sleep 0.5
    desktop_input "move $icon_x $icon_y" "click 1"
    await 5 menu_open || { desktop_screenshot "$work/reopen.png"; fail "the menu did not open again"; }
    sleep 0.3
    [ "$(ornaments)" = "0 1 1 0 0" ] || fail "the shell shows the checks $(ornaments)"
    desktop_input "key Escape"
fi
say "the desktop's menu runs the commands and shows their checks"

# About: the box opens over the gadget; Return closes it.
boxes() { xdotool search --name '^Daywane$' 2>/dev/null | grep -vx "$window" | while read -r id; do
    desktop_viewable "$id" && box=$(desktop_window_box "$id") && set -- $box && [ "$3" -gt 64 ] && echo "$id"
done; }
box_open() { [ -n "$(boxes)" ]; }
no_box() { [ -z "$(boxes)" ]; }
choose 5
grep -qx 'Command: 4, 0' "$work/out.txt" || fail "item 5 gave $(tail -1 "$work/out.txt")"
await 5 box_open || fail "the About box did not open"
about=$(boxes | head -1)
desktop_close_window "$about"
await 5 no_box || fail "the About box did not close"
say "About opened its box from the desktop's menu"

# A host that calls Activate on a left click gets the gadget's own menu.
gadget_menu() { [ -n "$(desktop_popups_of "$window")" ]; }
no_gadget_menu() { [ -z "$(desktop_popups_of "$window")" ]; }
if [ "$DESKTOP" != gnome-shell ]; then
    desktop_input "move $icon_x $icon_y" "click 1"
    await 5 gadget_menu || fail "a left click on the icon opened no menu of the gadget's"
    read -r _ mx my mw mh <<<"$(desktop_popups_of "$window" | head -1)"
    # xfce4-panel says where the click was on the screen, and the menu opens
    # there (kept on the screen, moved left or up, never away); waybar says
    # where it was within its icon.
    if [ "$DESKTOP" = xfce ]; then
        [ "$icon_x" -ge "$mx" ] && [ "$icon_x" -lt $((mx + mw)) ] && [ "$icon_y" -ge "$my" ] &&
            [ "$icon_y" -lt $((my + mh)) ] ||
            fail "the gadget's menu opened at $mx,$my (${mw}x$mh), away from the click at $icon_x,$icon_y"
    fi
    say "a left click opened the gadget's menu at $mx,$my"
    desktop_input "key Escape"
    await 5 no_gadget_menu || fail "Escape left the gadget's menu open"
fi

# A panel that restarts (the watcher is the panel's; on gnome-shell the
# AppIndicator extension's, switched off and on as in Extensions): the item is
# registered with the new one and shows again, and where the new panel brings
# an XEmbed tray as well, the icon is not docked there too. Close is then
# chosen from the new panel's menu.
panel_pid() {  # the desktop's process running PROGRAM
    local pid
    for pid in "${DESKTOP_PIDS[@]}"; do
        desktop_alive "$pid" && [[ $(desktop_command "$pid") == *"$1"* ]] && echo "$pid" && return 0
    done
    return 1
}
extension() {  # enable or disable
    desktop_gnome_eval "Main.extensionManager.${1}Extension('$GNOME_APPINDICATOR')" ||
        fail "the shell did not $1 the AppIndicator extension"
}
restart_panel() {
    local program=waybar pid
    [ "$DESKTOP" = xfce ] && program=xfce4-panel
    [ "$DESKTOP" = gnome-shell ] && program="the AppIndicator extension"
    if [ "$DESKTOP" = gnome-shell ]; then
        extension disable
    else
        pid=$(panel_pid "$program") || fail "no $program runs"
        desktop_end_pid "$pid" || fail "$program ignored TERM"
    fi
    await 10 eval '! desktop_bus_has org.kde.StatusNotifierWatcher' || fail "the watcher outlived $program"
    kill -0 "$gadget" 2>/dev/null || fail "the gadget ended with the panel"
    case $DESKTOP in
    gnome-shell) extension enable && desktop_await desktop_bus_has org.kde.StatusNotifierWatcher ;;
    sway) desktop_waybar ;;
    xfce)
        desktop_spawn panel xfce4-panel
        desktop_await desktop_bus_has org.kde.StatusNotifierWatcher &&
            desktop_await desktop_selection_owned _NET_SYSTEM_TRAY_S0
        ;;
    esac || fail "$program did not start again"
}
restart_panel
await 10 registered || fail "the new watcher has no $service: '$reply'"
await 10 has_icon || fail "the item shows no icon on the new panel"
sleep 1  # what an XEmbed tray docks, it docks at once
desktop_supports xembed-tray && desktop_tray_icon_box >/dev/null &&
    fail "an XEmbed icon shows beside the item on the new panel"
icon=$(icon_box) || fail "the icon left the new panel"
set -- $icon
icon_x=$(($1 + $3 / 2)) icon_y=$(($2 + $4 / 2))
say "after the panel restarted the icon shows at $1,$2 (${3}x$4)"

choose 1
wait_for_exit "$gadget" 50
status=$?
gadget=
[ "$status" -eq 0 ] || fail "Close from the desktop's menu ended the gadget with status $status"
await 5 no_icon || fail "the icon stayed on the panel after the gadget ended"
ask owned "$service" && [ "$reply" = no ] || fail "the item's name outlived the gadget"
grep -q '^stayontop=1' "$work/daywane.ini" || fail "settings: $(cat "$work/daywane.ini")"
say "passed"
