#!/bin/bash
# The gadget on a Wayland desktop with the layer shell (sway, kwin) as its
# own Wayland client: chosen by the entry where WAYLAND_DISPLAY names such a
# compositor, shown at its stored place exactly (inside the area sway's bar
# keeps for itself, a waybar on both: its exclusive zone shifts nothing), its pictures never
# more than the compositor's frame callbacks: one each while it redraws
# every frame, none on sway while a fullscreen window covers it (sway sends
# no callbacks then; KWin sends them whenever it repaints the output, and
# shows the top layer above fullscreen windows, so there the gadget is on
# the bottom layer), and again once uncovered; ended by a signal, it stores
# the place it was shown at. The compositor's protocol log (WAYLAND_DEBUG) is
# what counts the callbacks and the pictures committed.
#   layer_surface_desktops.sh sway|kwin
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: layer_surface_desktops.sh sway|kwin}
DESKTOP_FRONT_END=wayland
gadget= clock=
e2e_init "layer_surface[$name]" 'stop_processes $gadget $clock'

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
desktop_start "$name" || fail "the desktop did not start"
# sway's desktop has its bar; kwin's gets the same.
[ "$DESKTOP" = sway ] || desktop_waybar || fail "waybar did not start"

pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}
log() { cat "$work/err.txt"; }
dones() { log | grep -c 'wl_callback@[0-9]*\.done'; }
# A picture is a buffer attached (the commits that only ack a configure are none).
commits() { log | grep -c -- '-> wl_surface@[0-9]*\.attach(wl_buffer@'; }
# Both counts from one look at the log, which grows meanwhile: "DONES PICTURES".
counts() {
    log >"$work/seen.txt"
    echo "$(grep -c 'wl_callback@[0-9]*\.done' "$work/seen.txt")" \
        "$(grep -c -- '-> wl_surface@[0-9]*\.attach(wl_buffer@' "$work/seen.txt")"
}
# Counted again at each look, for wait_until.
dones_reach() { [ "$(dones)" -ge "$1" ]; }
commits_pass() { [ "$(commits)" -gt "$1" ]; }

# Inside the bar's zone (26 pixels along the top): a zone of 0 would put it below.
left=140 top=10 ontop=1
[ "$DESKTOP" = kwin ] && ontop=0
cp "$ROOT/build/daywane" "$work/daywane"
printf '[Daywane]\nleft=%d\ntop=%d\nstayontop=%d\nmilliseconds=1\n' $left $top $ontop >"$work/daywane.ini"
# The entry's own choice, not the X11 one the desktop's other tests ask for.
env -u DAYWANE_FRONT_END WAYLAND_DEBUG=1 "$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!

layer_surface() { log | grep -q 'zwlr_layer_shell_v1@[0-9]*\.get_layer_surface'; }
wait_until 10 layer_surface || fail "no layer surface was asked for: $(grep -v '^\[' "$work/err.txt" | head -3)"
say "the Wayland front end was chosen"

# The panel's light right band where the place says, the desktop beside
# it, and the bar (waybar's #303030) shown along the top beside the gadget.
band=
band_shown() {
    desktop_screenshot "$work/shot.png" || return 1
    band=$(pixel "$work/shot.png" $((left + 295)) $((top + 60)))
    [ "$band" = 192,192,192 ] &&
        [ "$(pixel "$work/shot.png" $((left + 302)) $((top + 60)))" != 192,192,192 ] &&
        [ "$(pixel "$work/shot.png" $((left + 400)) 5)" = 48,48,48 ]
}
wait_until 10 band_shown ||
    fail "the screen shows ${band:-nothing} where the panel's band should be ($((left + 295)),$((top + 60)))"
say "shown at its stored place $left,$top"

# Paced by the callbacks: over the next second's worth of them, no more
# commits than callbacks (the first may come before the first callback),
# and as many as it redraws, which is every frame with hundredths shown.
read -r start_dones start_commits <<<"$(counts)"
wait_until 10 dones_reach $((start_dones + 60)) || fail "no 60 frame callbacks in 10 s"
read -r d c <<<"$(counts)"
d=$((d - start_dones)) c=$((c - start_commits))
((c <= d + 1)) || fail "$c commits for $d frame callbacks"
((c >= d - 2)) || fail "only $c commits for $d frame callbacks while it redraws every frame"
say "$c commits for $d frame callbacks"

# Covered by a fullscreen window: callbacks stop, and so do the pictures.
xclock -bg black -update 1 &
clock=$!
fullscreen() {
    case $DESKTOP in
    sway) swaymsg '[class="XClock"] fullscreen enable' | grep -q '"success": true' ;;
    *) wmctrl -r xclock -b add,fullscreen ;;
    esac
}
wait_until 10 fullscreen || fail "the clock did not go fullscreen"
# Covered on sway: fewer callbacks over half a second than a 60 Hz output
# has frames in a sixth of it, asked again until it is. KWin goes on
# sending them while anything on the output repaints (the bar does).
covered() {
    local before
    before=$(dones)
    sleep 0.5
    [ $(($(dones) - before)) -lt 5 ]
}
if [ "$DESKTOP" = sway ] && ! wait_until 10 covered; then
    desktop_screenshot "$work/covered.png"
    fail "frame callbacks go on at the output's pace under a fullscreen window"
fi
read -r covered_dones covered_commits <<<"$(counts)"
# Looked at over two seconds, each picture follows a callback; on sway none come.
for _ in $(seq 20); do
    read -r d c <<<"$(counts)"
    d=$((d - covered_dones)) c=$((c - covered_commits))
    ((c <= d + 1)) || fail "covered: $c commits for $d frame callbacks"
    [ "$DESKTOP" != sway ] || ((c == 0 && d == 0)) || fail "covered on sway: $c commits, $d callbacks"
    sleep 0.1
done
say "covered: $c commits for $d frame callbacks in two seconds"
stop_processes $clock
clock=
resumed_dones=$(dones)
wait_until 10 dones_reach $((resumed_dones + 10)) || fail "callbacks did not come back once uncovered"
wait_until 10 commits_pass "$covered_commits" || fail "no picture once uncovered"
say "uncovered: callbacks and pictures again"

kill -TERM $gadget
expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$left" "top=$top" ||
    fail "ended by a signal: $CLOSE_FAILURE"
gadget=
grep -q '^daywane:' "$work/err.txt" && fail "it said: $(grep '^daywane:' "$work/err.txt")"
desktop_stop || fail "the desktop left something behind"
say passed
