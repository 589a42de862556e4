#!/usr/bin/env bash
# The cost of dragging VANTREL's main window by its title bar, under Xvfb at
# 1280x1024 with no window manager. Prints figures; asserts nothing.
#
#   bench/drag/run.sh [BUILD_DIR]     (default: build; STEPS=100 steps of DX=2 DY=1 px)
#
# The default drag keeps the window on the screen, where the server can move
# all of its pixels.
#
# drag_probe presses button 1 on the middle of the title bar through the X
# server's test extension and moves the pointer STEPS times, waiting after
# each step for its answer and then PAUSE_MS (default 15) for what follows.
# For each driver it prints:
# - per step, the wall time from the pointer's motion to its answer: the
#   main window's move at the server (x11), or the first drawing into the
#   host window (sdl, where the frame moves inside the emulated screen);
# - VANTREL's CPU time per step over the whole drag (scheduler nanoseconds
#   and clock ticks);
# - the pixels drawn into the X window per step, from the server's damage
#   reports, and how many of them the client drew itself beyond the
#   server's own copy of the moved window;
# - the application's own repaints during the drag: the WinBeginPaint lines
#   of VWM_TRACE, against a session without the drag.
# Each session ends through the exit question (Alt+F4, y), so the trace is
# complete.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
steps=${STEPS:-100}
dx=${DX:-2}
dy=${DY:-1}
pause_ms=${PAUSE_MS:-15}
vantrel=$build/vantrel
drag_probe=$build/bench/drag/drag_probe
main_title="VANTREL Version 1.0  "

# shellcheck source=SCRIPTDIR/../support/session.sh
. "$here/support/session.sh"
require_built --hint "the probe needs libxtst-dev and libxdamage-dev" "$vantrel" "$drag_probe"
require_tools Xvfb xdotool xwininfo jq

work=$(mktemp -d)
cleanup() {
    stop_all_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
clean=(env -u VWM_SCRIPT -u VWM_SCREEN -u VWM_SCALE -u VWM_TRACE -u VWM_FAIL -u VWM_FONT -u VWM_GRAB -u VWM_DRIVER)

# title_point LABEL ENV...: where to press on the main window's title bar, as
# "DX DY" from the top-left corner of the picture that shows it (the X
# window for x11, the emulated screen for sdl), read from a dump
title_point() {
    local label=$1
    shift
    printf 'dump %s\n' "$work/dump.json" > "$work/dump.txt"
    rm -f "$work/dump.json"
    "${clean[@]}" "$@" VWM_SCRIPT="$work/dump.txt" "$vantrel" > /dev/null 2>&1 < /dev/null
    [ -s "$work/dump.json" ] || return 1
    jq -r --arg title "$main_title" --arg driver "$label" '
        .screen.cy as $screen_cy
        | .desktop.children[] | select(.class == "WC_FRAME" and .text == $title) as $frame
        | $frame.children[] | select(.class == "WC_TITLEBAR") as $bar
        | [$bar.rect.x + ($bar.rect.cx / 2 | floor), $screen_cy - $bar.rect.y - ($bar.rect.cy / 2 | floor)] as $p
        | if $driver == "x11"
          then [$p[0] - $frame.rect.x, $p[1] - ($screen_cy - $frame.rect.y - $frame.rect.cy)]
          else $p end
        | "\(.[0]) \(.[1])"' "$work/dump.json" | head -1
}

# paints TRACE: "COUNT PIXELS" of the WinBeginPaint lines in a trace
paints() {
    grep -o 'WinBeginPaint([^{]*{[-0-9]*, [-0-9]*, [-0-9]*, [-0-9]*}' "$1" 2> /dev/null |
        sed 's/.*{//; s/}//; s/,//g' |
        awk '{ n++; a += ($3 - $1) * ($4 - $2) } END { printf "%d %d\n", n, a }'
}

# session LABEL DRAG ENV...: one VANTREL session with a trace; drags when
# DRAG is 1; leaves the probe's line in $work/probe.txt, the CPU figures in
# $work/cpu.txt and the trace in $work/trace.txt
session() {
    local label=$1 drag=$2 app window x y status ns0 ns1 t0 t1
    shift 2
    : > "$work/probe.txt"
    : > "$work/cpu.txt"
    "${clean[@]}" "$@" VWM_TRACE="$work/trace.txt" "$vantrel" > /dev/null 2> "$work/vantrel.err" < /dev/null &
    app=$!
    if ! window=$(wait_window "$DISPLAY" "$main_title" 5); then
        echo "  $label: no window titled \"$main_title\" within 5 s: $(head -1 "$work/vantrel.err")"
        kill "$app" 2> /dev/null
        wait "$app" 2> /dev/null
        return 1
    fi
    sleep 0.5
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
    if [ "$drag" = 1 ]; then
        local inside=()
        [ "$label" = sdl ] && inside=(--inside)
        ns0=$(cpu_ns "$app")
        t0=$(cpu_ticks "$app")
        "$drag_probe" "${inside[@]}" "$window" $((x + press_dx)) $((y + press_dy)) "$steps" "$dx" "$dy" \
            "$pause_ms" > "$work/probe.txt"
        ns1=$(cpu_ns "$app")
        t1=$(cpu_ticks "$app")
        echo "$((ns1 - ns0)) $((t1 - t0))" > "$work/cpu.txt"
    fi
    # End through the exit question, so the trace is written whole.
    xdotool mousemove --window "$window" 300 200 key alt+F4 sleep 0.5 key y 2> /dev/null
    for _ in $(seq 50); do
        kill -0 "$app" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$app" 2> /dev/null; then
        echo "  $label: did not end through the exit question; its paint count is left out"
        kill "$app" 2> /dev/null
        wait "$app" 2> /dev/null
        : > "$work/trace.txt"
        return 0
    fi
    wait "$app"
    status=$?
    [ "$status" = 1 ] || echo "  $label: ended with status $status, not 1"
    return 0
}

# field NAME: the value after NAME in the probe's line
field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "$work/probe.txt"; }

# drag LABEL ENV...: both sessions and the figures
drag() {
    local label=$1 point
    if ! point=$(title_point "$label" "${@:2}") || [ -z "$point" ]; then
        echo "  $label: no dump of the main window's title bar; skipped"
        return 0
    fi
    read -r press_dx press_dy <<< "$point"
    session "$label" 0 "${@:2}" || return 0
    local baseline
    baseline=$(paints "$work/trace.txt")
    session "$label" 1 "${@:2}" || return 0
    if [ ! -s "$work/probe.txt" ]; then
        echo "  $label: the drag probe gave no figures"
        return 0
    fi
    local dragged cpu_ns_total ticks
    dragged=$(paints "$work/trace.txt")
    read -r cpu_ns_total ticks < "$work/cpu.txt"
    local answered window_size
    answered=$(field answered)
    window_size=$(field window)
    printf '  %-5s %s steps of (%s,%s) px, %s answered; pressed at (%s,%s) in the %s window\n' "$label" "$steps" \
        "$dx" "$dy" "$answered" "$press_dx" "$press_dy" "$window_size"
    printf '        wall per step, motion to %s: median %s us, max %s us (no aim)\n' \
        "$([ "$label" = sdl ] && echo "first drawing" || echo "the window's move")" \
        "$(field latency_median_us)" "$(field latency_max_us)"
    printf '        vantrel CPU per step: %s us (%s ticks over the drag; no aim)\n' \
        "$(awk -v n="$cpu_ns_total" -v s="$steps" 'BEGIN { printf "%.0f", n / s / 1000 }')" "$ticks"
    printf '        drawn into the X window per step: %s px in %s damage reports; by the client itself: %s px (aim: no full repaint, i.e. well under %s)\n' \
        "$(field damaged_pixels_per_step)" "$(field damage_reports_per_step)" \
        "$(field beyond_copy_pixels_per_step)" \
        "$(awk -v s="$window_size" 'BEGIN { split(s, d, "x"); print d[1] * d[2] }')"
    read -r base_n base_px <<< "$baseline"
    read -r drag_n drag_px <<< "$dragged"
    if [ -n "${drag_n:-}" ] && [ -n "${base_n:-}" ]; then
        printf '        application repaints during the drag (WinBeginPaint): %s paints, %s px per step (the session without the drag: %s paints)\n' \
            "$((drag_n - base_n))" "$(awk -v p=$((drag_px - base_px)) -v s="$steps" 'BEGIN { printf "%.0f", p / s }')" \
            "$base_n"
    fi
}

if ! start_xvfb 1280x1024; then
    echo "drag/run.sh: Xvfb did not start" >&2
    exit 0
fi
export DISPLAY=$display
echo "Dragging the main window by its title bar under Xvfb 1280x1024 ($display), no window manager:"
drag x11 VWM_DRIVER=x11
drag sdl VWM_DRIVER=sdl SDL_VIDEODRIVER=x11
exit 0
