#!/usr/bin/env bash
# Start-up and idle cost of VANTREL. Prints figures; asserts nothing.
#
#   bench/startup/run.sh [BUILD_DIR]     (default: build; N=20 runs each)
#
# 1. Time to the first idle and exit: VWM_SCRIPT holds only `wait`, so the
#    process ends with status 3 at its first idle. Median wall time and peak
#    resident memory, headless and with the SDL2 driver under Xvfb.
# 2. Idle CPU: the SDL2 driver under Xvfb without a script, left alone for a
#    few seconds; the CPU ticks (utime + stime) it used meanwhile.
#
# It builds nothing: BUILD_DIR must already hold vantrel and the probe (a
# Release or RelWithDebInfo build gives the figures the aims are set for).
# Each line shows its aim beside the figure.
set -u

build=${1:-build}
runs=${N:-20}
idle_seconds=${IDLE_SECONDS:-3}
vantrel=$build/vantrel
probe=$build/bench/startup/startup_probe

for f in "$vantrel" "$probe"; do
    if [ ! -x "$f" ]; then
        echo "run.sh: $f is missing; build it first (cmake --build $build)" >&2
        exit 2
    fi
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo wait > "$work/script.txt"

# median of the numbers on stdin
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# series LABEL AIM_MS AIM_MIB ENV...: runs vantrel $runs times with the extra environment
series() {
    local label=$1 aim_ms=$2 aim_mib=$3
    shift 3
    : > "$work/series.txt"
    for _ in $(seq "$runs"); do
        env "$@" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel" >> "$work/series.txt" 2>/dev/null
    done
    local wall rss peak statuses
    wall=$(cut -d' ' -f1 "$work/series.txt" | median)
    rss=$(cut -d' ' -f2 "$work/series.txt" | median)
    peak=$(cut -d' ' -f2 "$work/series.txt" | sort -n | tail -1)
    statuses=$(cut -d' ' -f3 "$work/series.txt" | sort -u | tr '\n' ' ')
    printf '%-22s median %8s ms (aim <= %s ms)   peak RSS median %6s KiB (%s MiB; aim <= %s MiB), max %6s KiB   exit status: %s\n' \
        "$label" "$wall" "$aim_ms" "$rss" "$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')" "$aim_mib" \
        "$peak" "$statuses"
}

echo "VANTREL start-up to first idle, $runs runs each ($vantrel)"
series "headless" 15 10 VWM_DRIVER=headless

if command -v Xvfb > /dev/null; then
    exec 3> "$work/display.txt"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display.txt" ] && break
        sleep 0.05
    done
    display=:$(head -1 "$work/display.txt")
    series "sdl2 under Xvfb" 60 12 VWM_DRIVER=sdl DISPLAY="$display" SDL_VIDEODRIVER=x11

    # Idle CPU: ticks used after start-up has settled.
    env -u VWM_SCRIPT VWM_DRIVER=sdl DISPLAY="$display" SDL_VIDEODRIVER=x11 "$vantrel" > /dev/null 2>&1 &
    app=$!
    sleep 1
    ticks() { sed 's/^.*) //' "/proc/$app/stat" 2>/dev/null | awk '{ print $12 + $13 }'; }
    before=$(ticks)
    sleep "$idle_seconds"
    after=$(ticks)
    if [ -n "$before" ] && [ -n "$after" ]; then
        echo "idle sdl2 under Xvfb:  $((after - before)) CPU ticks over ${idle_seconds} s (aim: 0)" \
            "(start-up used $before; $(getconf CLK_TCK) ticks a second)"
    else
        echo "idle sdl2 under Xvfb:  vantrel ended before it could be measured"
    fi
    kill "$app" 2> /dev/null
    wait "$app" 2> /dev/null
else
    echo "sdl2 under Xvfb:       skipped (Xvfb is not on PATH)"
fi
exit 0
