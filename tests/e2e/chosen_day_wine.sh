#!/bin/bash
# The Windows gadget under Wine, for the build tree given (build-win32 or
# build-win64), on a private X display under openbox: with a day of the
# user's choosing that is between two ranges, its picture stands still, and
# is byte for byte the Windows snapshot tool's frame of that range; an edit
# of the settings file while it runs is on screen within two seconds (the
# other range's caption); a save at close keeps the keys. The zone is chosen
# so that local time is far from midnight, where the two ranges' captions
# differ.
set -u
tree=${1:?usage: chosen_day_wine.sh build-win32|build-win64}
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init "chosen_day_wine $tree" '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_wine "$tree"
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

# A zone whose local hour is from 6 to 17 now.
for zone in Asia/Tokyo Europe/Berlin America/New_York Pacific/Honolulu Pacific/Kiritimati; do
    hour=$(TZ=$zone date +%-H)
    [ "$hour" -ge 6 ] && [ "$hour" -le 17 ] && break
done
export TZ=$zone
# Two ranges the gadget is between: one that begins in three hours (the one
# that ended is yesterday's) and one that ended two hours ago (today's).
at() { TZ=$zone date -d "$1" +%H:%M; }
later=("$(at '+3 hours')" "$(at '+4 hours')")
earlier=("$(at '-3 hours')" "$(at '-2 hours')")

e2e_x11 openbox
cp "$ROOT/$tree/daywane.exe" "$work/daywane.exe"

snapshot() {
    wine "$ROOT/$tree/daywane-snapshot.exe" --size 298x100 --centiseconds on \
        --daystart "$1" --dayend "$2" --format bmp --output "$(winepath -w "$3")" ||
        fail "no snapshot of $1 to $2"
    convert "$3" -depth 8 "RGB:$3.rgb"
}
snapshot "${later[@]}" "$work/later.bmp"
snapshot "${earlier[@]}" "$work/earlier.bmp"
cmp -s "$work/later.bmp.rgb" "$work/earlier.bmp.rgb" &&
    fail "the two ranges' frames are the same ($zone): nothing to tell apart"

# Waits up to TENTHS tenths of a second for the screen under the window to
# be the frame in FILE.rgb; elapsed holds the tenths it took.
expect_frame() {
    local what=$1 file=$2 tenths=$3
    for elapsed in $(seq "$tenths"); do
        window_geometry "$window" || fail "$what: the window went away"
        import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/shot.png" 2>/dev/null &&
            convert "$work/shot.png" -depth 8 "RGB:$work/shot.rgb" &&
            cmp -s "$work/shot.rgb" "$file.rgb" && return 0
        sleep 0.1
    done
    fail "$what: after $tenths tenths of a second the screen is not the snapshot's frame: $(cmp -l "$work/shot.rgb" "$file.rgb" 2>/dev/null | wc -l) bytes differ"
}

printf '[Daywane]\r\ndaystart=%s\r\ndayend=%s\r\n' "${later[@]}" >"$work/daywane.ini"
(cd "$work" && exec wine daywane.exe >"$work/out.txt" 2>"$work/err.txt") &
gadget=$!
window=$(wait_for_shown_window 60)
[ -n "$window" ] || fail "no window appeared: $(cat "$work/err.txt")"
wait_for_geometry "$window" 491 462 298 100 100 || fail "the window is ${WIDTH}x$HEIGHT at $X,$Y"
# Wine may hold the window where the manager first put the frame (0,0),
# and would store that at the close.
wait_for_wine_place "$tree" "$window" 30 remind || fail "at the start: $WINE_PLACE_FAILURE"
expect_frame "between two ranges ${later[*]}" "$work/later.bmp" 150
printf '[Daywane]\r\ndaystart=%s\r\ndayend=%s\r\nleft=491\r\n' "${earlier[@]}" >"$work/daywane.ini"
expect_frame "edited to ${earlier[*]}" "$work/earlier.bmp" 20
took=$elapsed
printf '[Daywane]\r\ndaystart=%s\r\ndayend=%s\r\n' "${later[@]}" >"$work/daywane.ini"
expect_frame "edited back to ${later[*]}" "$work/later.bmp" 20
took="$took $elapsed"
wine "$ROOT/$tree/tools/close-window.exe" || fail "could not ask the gadget to close"
wait_for_exit "$gadget" 150 || fail "exit status $? after the close request"
gadget=
tr -d '\r' <"$work/daywane.ini" >"$work/settings.txt"
grep -qx "daystart=${later[0]}" "$work/settings.txt" && grep -qx "dayend=${later[1]}" "$work/settings.txt" &&
    grep -qx 'left=491' "$work/settings.txt" || fail "the keys did not stay: $(cat "$work/settings.txt")"
say "passed ($zone; edits shown after $took tenths of a second)"
