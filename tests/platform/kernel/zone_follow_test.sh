#!/bin/bash
# A zone changed under a running process is followed within seconds: in a
# private mount namespace /etc/localtime is changed every way a system
# changes it while zone-watch converts the time as the gadget does at each
# frame, and a second zone-watch, with TZ set, keeps to TZ. Needs root or
# unprivileged user namespaces; exits 77 (skipped) without either.
# Argument: the zone-watch program.
set -u
watch=$1
zones=/usr/share/zoneinfo
for zone in Etc/UTC Asia/Tokyo; do
    [ -f "$zones/$zone" ] || { echo "no $zones/$zone (tzdata)"; exit 1; }
done
if unshare -m true 2>/dev/null; then
    namespace=(unshare -m)
elif unshare -rm true 2>/dev/null; then
    namespace=(unshare -rm)
else
    echo "no private mount namespace can be made here: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"${namespace[@]}" bash -s "$watch" "$work" "$zones" <<'INSIDE'
set -u
watch=$1 work=$2 zones=$3
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# Waits (up to 3 s) for the watch's output to have n lines, the last with
# the offset wanted.
expect_line() {
    local file=$1 n=$2 offset=$3 what=$4
    for _ in $(seq 30); do
        [ "$(wc -l <"$file")" -ge "$n" ] && break
        sleep 0.1
    done
    local line
    line=$(sed -n "${n}p" "$file")
    [ "${line%% *}" = "$offset" ] || fail "$what: line $n is '$line', not at offset $offset"
}

# Copies made first: a bind mount over /etc/localtime lands on the file its
# link points to, a zone of /usr/share/zoneinfo.
cp "$zones/Etc/UTC" "$work/utc"
cp "$zones/Asia/Tokyo" "$work/tokyo"
cp "$work/utc" "$work/zone"
touch -d @1767225600 "$work/zone"
mount --bind "$work/zone" /etc/localtime || exit 1
"$watch" >"$work/watch.txt" &
followed=$!
TZ="$work/utc" "$watch" >"$work/tz.txt" &
kept=$!
expect_line "$work/watch.txt" 1 +0 "at the start"

# Another file mounted over it, as a container's zone is given.
mount --bind "$work/tokyo" /etc/localtime
expect_line "$work/watch.txt" 2 +32400 "Tokyo mounted over UTC"
umount /etc/localtime
expect_line "$work/watch.txt" 3 +0 "UTC again"

# The same file written over with another zone and its times put back: the
# C library's own check (inode, device, modification second) sees no change.
cp "$work/tokyo" "$work/zone"
touch -d @1767225600 "$work/zone"
expect_line "$work/watch.txt" 4 +32400 "Tokyo written over the file in place"
cp "$work/utc" "$work/zone"
touch -d @1767225600 "$work/zone"
expect_line "$work/watch.txt" 5 +0 "UTC written back in place"

# A link pointed at another zone, as a desktop's settings do. /etc is the
# namespace's own from here; the programs are already running.
mount -t tmpfs none /etc
ln -s "$work/utc" /etc/localtime
sleep 1.5
ln -s "$work/tokyo" /etc/localtime.new
mv -T /etc/localtime.new /etc/localtime
expect_line "$work/watch.txt" 6 +32400 "the link pointed at Tokyo"

sleep 1.5
kill "$followed" "$kept"
wait "$followed" "$kept" 2>/dev/null

[ "$(wc -l <"$work/watch.txt")" -eq 6 ] ||
    fail "offsets other than the zones': $(cat "$work/watch.txt")"
[ "$(wc -l <"$work/tz.txt")" -eq 1 ] && grep -q '^+0 ' "$work/tz.txt" ||
    fail "with TZ set the zone changed: $(cat "$work/tz.txt")"
# Each count is the seconds to the local midnight (neither zone changes its offset).
while read -r offset stamp left; do
    IFS=: read -r hour minute second <<<"${stamp#*T}"
    want=$((86400 - 10#$hour * 3600 - 10#$minute * 60 - 10#$second))
    [ "$left" = "$want" ] || fail "$offset $stamp shows $left seconds left, not $want"
done <"$work/watch.txt"
[ "$failures" -eq 0 ] && echo "every change of /etc/localtime followed; TZ kept"
exit "$failures"
INSIDE
