#!/bin/bash
# The Linux gadget on displays of few colours. At depth 8, where the default
# visual is PseudoColor and an 8-bit TrueColor one is offered, and at depth
# 16, it shows the picture it shows at depth 24, to the precision of the
# visual it took; with no window manager and under openbox. On a display
# with no TrueColor visual at all (a proxy in front of an 8-bit server shows
# its TrueColor visuals as StaticColor) it says why in one line and ends
# with a non-zero status rather than show a black window. libfaketime holds
# the gadget's clock, so that every picture is the same frame.
set -u
source "$(dirname "$0")/harness.sh"
gadget= proxy=
e2e_init visual_x11 'kill $gadget $proxy 2>/dev/null'
FAKETIME_LIB=
for lib in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -e "$lib" ] && FAKETIME_LIB=$lib
done
[ -n "$FAKETIME_LIB" ] || fail "libfaketime is not installed"

cp "$ROOT/build/daywane" "$work/daywane"
echo "2026-12-20 18:45:31" >"$work/clock"
export TZ=UTC

run_gadget() {
    # (The sanitizers' runtime, linked in, would rather be loaded first.)
    exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$work/clock" FAKETIME_NO_CACHE=1 \
        FAKETIME_DONT_FAKE_MONOTONIC=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$work/daywane"
}

# The bits of each channel (red, green, blue) of the visual of WINDOW; fails
# for a visual that is not TrueColor.
visual_bits() {
    local id mask bits=() info
    info=$(xwininfo -id "$1") || return 1
    grep -q '^ *Visual Class: *TrueColor' <<<"$info" || return 1
    id=$(sed -n 's/^ *Visual: *//p' <<<"$info")
    [ -n "$id" ] || return 1
    for mask in $(xdpyinfo | awk -v id="$id" '
        $1 == "visual" && $2 == "id:" { mine = ($3 == id) }
        mine && /red, green, blue masks:/ { gsub(",", ""); print $5, $6, $7; exit }'); do
        local n=0 m=$((mask))
        while [ "$m" -ne 0 ]; do n=$((n + (m & 1))); m=$((m >> 1)); done
        [ "$n" -gt 0 ] || return 1
        bits+=("$n")
    done
    [ ${#bits[@]} -eq 3 ] && echo "${bits[*]}"
}

# The RGB bytes of image FILE with each channel cut to the levels of R G B
# bits, rounded to the nearest, as the gadget converts its pixels.
reduced() {
    local file=$1 r=$(((1 << $2) - 1)) g=$(((1 << $3) - 1)) b=$(((1 << $4) - 1))
    convert "$file" -channel R -fx "round(u*$r)/$r" -channel G -fx "round(u*$g)/$g" \
        -channel B -fx "round(u*$b)/$b" +channel -depth 8 "RGB:$5"
}

# Shows the gadget on the display at hand and writes its window's picture
# to FILE (PNG) once it is the frame of the held time: at depth 24 the
# snapshot tool's, else the 24-bit picture cut to the visual's bits. Sets
# bits.
shoot() {
    local what=$1 file=$2 tries
    launch_gadget "$work" run_gadget || fail "$what: no window appeared: $(cat "$work/err.txt")"
    bits=$(visual_bits "$window") ||
        fail "$what: the window's visual is no TrueColor one: $(xwininfo -id "$window" | grep Visual)"
    for tries in $(seq 40); do
        sleep 0.25
        import -window "$window" "$file" 2>/dev/null || continue
        if [ -z "${reference:-}" ]; then
            convert "$file" -depth 8 "RGB:$work/shot.rgb"
            cmp -s "$work/shot.rgb" "$work/snap.rgb" && break
        else
            # shellcheck disable=SC2086 # the three numbers
            reduced "$file" $bits "$work/shot.rgb"
            # shellcheck disable=SC2086
            reduced "$reference" $bits "$work/want.rgb"
            cmp -s "$work/shot.rgb" "$work/want.rgb" && break
        fi
    done
    [ "$tries" -lt 40 ] || {
        local differing
        differing=$(cmp -l "$work/shot.rgb" "${reference:+$work/want.rgb}${reference:-$work/snap.rgb}" | wc -l)
        fail "$what: $differing bytes of the window's picture (visual of $bits bits) differ"
    }
    kill "$gadget"
    wait "$gadget" 2>/dev/null
    gadget=
}

"$ROOT/build/daywane-snapshot" --size 298x100 --date 2026-12-20 --time 18:45:31.000 \
    --centiseconds on --output "$work/snap.png" || fail "no snapshot"
convert "$work/snap.png" -depth 8 "RGB:$work/snap.rgb"

for manager in none openbox; do
    reference=
    for depth in 24 16 8; do
        if [ "$manager" = openbox ]; then e2e_x11 depth="$depth" openbox; else e2e_x11 depth="$depth"; fi
        shoot "depth $depth, $manager" "$work/shot-$depth.png"
        [ "$depth" = 8 ] && [ "$bits" = "8 8 8" ] && fail "depth 8, $manager: the window has 8-bit channels"
        [ "$depth" = 24 ] && reference="$work/shot-24.png"
        stop_window_manager
        stop_private_display
    done
done

# No TrueColor visual: one line, a non-zero status, no window.
e2e_x11 depth=8
upstream=/tmp/.X11-unix/X${DISPLAY#:}
"$ROOT/build/tools/e2e/no-truecolor-proxy" 151 "$upstream" "$work/proxy" &
proxy=$!
for _ in $(seq 50); do
    [ -s "$work/proxy" ] && break
    sleep 0.1
done
[ -s "$work/proxy" ] || fail "the proxy did not start"
DISPLAY=$(cat "$work/proxy") xdpyinfo >"$work/visuals" || fail "xdpyinfo could not use the proxy"
grep -q 'class: *StaticColor' "$work/visuals" && ! grep -q 'class: *TrueColor' "$work/visuals" ||
    fail "the proxy shows: $(grep 'class:' "$work/visuals" | sort | uniq -c | tr -s ' \n' ' ')"
DISPLAY=$(cat "$work/proxy") timeout 20 "$work/daywane" >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "exit status $status with no TrueColor visual"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q '^daywane: .*TrueColor' "$work/err.txt" ||
    fail "with no TrueColor visual it said: $(cat "$work/err.txt")"
xdotool search --name '^Daywane$' >/dev/null 2>&1 && fail "a window was made with no TrueColor visual"
echo "visual_x11: passed"
