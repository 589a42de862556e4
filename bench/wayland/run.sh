#!/usr/bin/env bash
# The wayland driver's start-up, memory and idle cost beside a bare wl_shm
# client. Prints figures with their aims; asserts nothing.
#
#   bench/wayland/run.sh [BUILD_DIR]     (default: build; N=20 pairs each)
#
# 1. Start to the first frame and exit, on headless sway (1280x1024, both
#    windows floating at their own size) and on headless weston (1280x1024).
#    VANTREL runs with VWM_DRIVER=wayland and an input script that holds
#    only `wait`: it ends with status 3 at its first idle, after its first
#    frame. The yardstick (bench/yardstick/wayland) commits one buffer to
#    one xdg_toplevel of 768x512 (the main window's size there) and ends
#    (status 0) once the compositor's frame callback for it is back.
#    Median wall time and peak resident memory through startup_probe, paired
#    (A, B, A, B, ...); the ratio of times is the median of the per-pair
#    ratios, the ratio of memory that of the medians.
#    The script's first idle comes once VANTREL's first frame is committed,
#    before the compositor's frame callback for it is back; so both programs
#    are also timed from spawn to that callback (medians of the same number
#    of runs, alternating), read from libwayland's debug clock
#    (WAYLAND_DEBUG=1, which costs both the same printing); beside them the
#    toolkit yardstick (the same window after a toolkit's work: the seat's
#    keymap, the font, one line of FreeType text drawn with pixman), the
#    floor for a program that draws text at all.
# 2. Beside it, the x11 driver's peak memory on an Xvfb of the same size.
# 3. Idle wakeups on sway: VANTREL without a script, left alone for
#    IDLE_SECONDS (default 3) once its main window is in sway's tree, then
#    again with the About box open (Alt+H, A through wtype); the voluntary
#    context switches of all its threads meanwhile (and the CPU ticks).
#
# It builds nothing: BUILD_DIR must already hold vantrel, the probe and the
# yardstick. Needs sway (with swaymsg, jq and wtype for 3.) or weston.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
runs=${N:-20}
idle_seconds=${IDLE_SECONDS:-3}
vantrel=$build/vantrel
probe=$build/bench/startup/startup_probe
yardstick=$build/bench/yardstick/wayland/yardstick_wayland
toolkit=$build/bench/yardstick/wayland/yardstick_wayland_toolkit
main_title="VANTREL Version 1.0  "

# shellcheck source=SCRIPTDIR/../support/session.sh
. "$here/support/session.sh"
require_built "$vantrel" "$probe" "$yardstick" "$toolkit"

work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/../support/paired_runs.sh
. "$here/support/paired_runs.sh"
# shellcheck source=SCRIPTDIR/../support/compositor.sh
. "$here/support/compositor.sh"
cleanup() {
    stop_all_compositors
    stop_all_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

echo wait > "$work/script.txt"
# Nothing from the caller's environment that changes what is measured.
clean=(env -u VWM_SCRIPT -u VWM_SCREEN -u VWM_SCALE -u VWM_TRACE -u VWM_FAIL -u VWM_FONT -u VWM_GRAB
    -u VWM_DRIVER -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER)

# idle_on_sway: VANTREL's wakeups with the main window, then with About open
idle_on_sway() {
    local app state before after ticks_before ticks_after
    plug_keyboard || echo "  idle: sway's seat shows no keyboard within 5 s"
    "${clean[@]}" "${wl_env[@]}" VWM_DRIVER=wayland "$vantrel" > /dev/null 2> "$work/idle.err" < /dev/null &
    app=$!
    if ! wait_toplevel vantrel "$main_title" 5; then
        echo "  idle: no toplevel titled \"$main_title\" within 5 s: $(head -1 "$work/idle.err")"
        kill "$app" 2> /dev/null
        wait "$app" 2> /dev/null
        return 0
    fi
    for state in "main window" "About open"; do
        if [ "$state" = "About open" ]; then
            env "${wl_env[@]}" wtype -M alt h -m alt a 2> /dev/null
            if ! wait_toplevel vantrel About 3; then
                echo "  idle, $state: the About box did not open through wtype; not measured"
                break
            fi
        fi
        sleep 0.5
        before=$(wakeups "$app")
        ticks_before=$(cpu_ticks "$app")
        sleep "$idle_seconds"
        after=$(wakeups "$app")
        ticks_after=$(cpu_ticks "$app")
        if [ -z "$before" ] || [ -z "$after" ]; then
            echo "  idle, $state: the process ended before it could be measured"
            break
        fi
        printf '  idle vantrel wayland, %-12s %4d wakeups over %s s (aim: 0)   %3d CPU ticks\n' "$state:" \
            "$((after - before))" "$idle_seconds" "$((ticks_after - ticks_before))"
    done
    kill "$app" 2> /dev/null
    wait "$app" 2> /dev/null
}

echo "VANTREL's wayland driver: start to the first frame and exit; $runs pairs each ($vantrel)"
for kind in sway weston; do
    if ! command -v "$kind" > /dev/null; then
        echo "$kind is not on PATH: skipped"
        continue
    fi
    if ! start_compositor "$kind" 1280x1024; then
        echo "$kind 1280x1024: did not start ($(tail -1 "$wl_dir/log"))"
        stop_compositor
        continue
    fi
    echo "$kind 1280x1024 headless, paired with the bare wl_shm yardstick:"
    a=("${wl_env[@]}" VWM_DRIVER=wayland VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
    b=("${wl_env[@]}" "$probe" "$yardstick" 768x512)
    : > "$work/a.txt"
    if runnable "vantrel wayland" "${a[@]}"; then
        pair "vantrel wayland" "wl_shm yardstick 768x512" 1.3 -
    else
        : > "$work/b.txt"
        for _ in $(seq "$runs"); do measure "$work/b.txt" "${clean[@]}" "${b[@]}" < /dev/null; done
        summary "wl_shm yardstick 768x512" "$work/b.txt"
    fi
    wayland_rss=$( [ -s "$work/a.txt" ] && cut -d' ' -f2 "$work/a.txt" | median)
    # The script's first idle comes once the first frame is committed, not
    # once its callback is back: that, for both, from libwayland's clock.
    : > "$work/fa.txt"
    : > "$work/fb.txt"
    : > "$work/fc.txt"
    for _ in $(seq "$runs"); do
        frame_ms "${clean[@]}" "${wl_env[@]}" VWM_DRIVER=wayland "$vantrel" >> "$work/fa.txt"
        frame_ms "${clean[@]}" "${wl_env[@]}" "$yardstick" 768x512 >> "$work/fb.txt"
        frame_ms "${clean[@]}" "${wl_env[@]}" "$toolkit" 768x512 >> "$work/fc.txt"
    done
    fa=$(median < "$work/fa.txt")
    fb=$(median < "$work/fb.txt")
    fc=$(median < "$work/fc.txt")
    printf '  %-34s vantrel wayland %s ms, yardstick %s ms (%s of %s runs back); ratio %s\n' \
        "spawn to first frame callback:" "$fa" "$fb" "$(wc -l < "$work/fa.txt")" "$runs" "$(ratio "$fa" "$fb")"
    printf '  %-34s vantrel wayland %s ms, toolkit yardstick %s ms; ratio %s (aim <= 1.3)\n' \
        "... beside the toolkit yardstick:" "$fa" "$fc" "$(ratio "$fa" "$fc")"
    if [ "$kind" = sway ] && command -v jq > /dev/null && command -v wtype > /dev/null; then
        idle_on_sway
    fi
    stop_compositor
    if [ -n "${wayland_rss:-}" ] && [ "$wayland_rss" != - ] && command -v Xvfb > /dev/null && start_xvfb 1280x1024; then
        : > "$work/x.txt"
        for _ in $(seq "$runs"); do
            measure "$work/x.txt" "${clean[@]}" VWM_DRIVER=x11 DISPLAY="$display" VWM_SCRIPT="$work/script.txt" \
                "$probe" "$vantrel" < /dev/null
        done
        summary "vantrel x11 (Xvfb 1280x1024)" "$work/x.txt"
        printf '  %-34s peak RSS %s (aim <= 1.00)\n' "wayland on $kind / x11" \
            "$(ratio "$wayland_rss" "$(cut -d' ' -f2 "$work/x.txt" | median)")"
        stop_xvfb
    fi
done
exit 0
