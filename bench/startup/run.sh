#!/usr/bin/env bash
# Start-up, memory and idle cost of VANTREL beside its yardsticks. Prints
# figures with their aims; asserts nothing.
#
#   bench/startup/run.sh [BUILD_DIR]     (default: build; N=20 runs or pairs each)
#
# 1. Start to the first presented frame and exit. VANTREL runs with an input
#    script that holds only `wait`: it ends with status 3 at its first idle,
#    after its first frame went to the server. The FLTK yardstick ends (also
#    with status 3) once the server has exposed its window, it has drawn it
#    and XSync saw every request taken; the bare SDL2 program ends after its
#    one update of the window surface. Median wall time and peak resident
#    memory, measured by startup_probe.
#    - headless, alone;
#    - Xvfb 1280x1024: the x11 driver against the FLTK yardstick, paired
#      (A, B, A, B, ...: machine noise hits both), and the sdl driver on the
#      same display against the same yardstick;
#    - the same without the MIT-SHM extension (the x11 driver's plain-image
#      path, as over a remote display), for information;
#    - Xvfb 1024x768: the sdl driver against the bare SDL2 program, paired;
#    - Xvfb 3840x2160: the sdl driver with VWM_SCREEN=3840x2160 VWM_SCALE=1
#      against the bare SDL2 program at that size, paired.
#    A ratio of times is the median of the per-pair ratios; a ratio of
#    memory is the ratio of the medians.
# 2. Idle CPU: the program without a script, left alone for IDLE_SECONDS
#    (default 3) once its window is up, then again with the About box open
#    (Alt+H, A through xdotool); the CPU ticks it used meanwhile, and the
#    nanoseconds the scheduler counted.
#
# It builds nothing: BUILD_DIR must already hold vantrel and the probe, and
# the yardsticks where they can be built (a Release or RelWithDebInfo build
# gives the figures the aims are set for). Needs Xvfb and xdotool for 1.
# beyond headless, and for 2.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
runs=${N:-20}
idle_seconds=${IDLE_SECONDS:-3}
vantrel=$build/vantrel
probe=$build/bench/startup/startup_probe
fltk=$build/bench/yardstick/fltk/yardstick_fltk
bare_sdl=$build/bench/yardstick/sdl/yardstick_sdl
main_title="VANTREL Version 1.0  "

# shellcheck source=SCRIPTDIR/../support/session.sh
. "$here/support/session.sh"
require_built "$vantrel" "$probe"

work=$(mktemp -d)
cleanup() {
    stop_all_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

echo wait > "$work/script.txt"
# Nothing from the caller's environment that changes what is measured.
clean=(env -u VWM_SCRIPT -u VWM_SCREEN -u VWM_SCALE -u VWM_TRACE -u VWM_FAIL -u VWM_FONT -u VWM_GRAB
    -u VWM_DRIVER -u YARDSTICK_EXIT_AFTER_FIRST_FRAME)

# shellcheck source=SCRIPTDIR/../support/paired_runs.sh
. "$here/support/paired_runs.sh"

# idle LABEL CMD...: starts CMD without a script, measures its idle CPU
# with the main window shown, then opens About and measures again
idle() {
    local label=$1 app window state before after ns_before ns_after
    shift
    "${clean[@]}" DISPLAY="$display" "$@" > /dev/null 2>&1 < /dev/null &
    app=$!
    if ! window=$(wait_window "$display" "$main_title" 5); then
        echo "  idle $label: no window titled \"$main_title\" within 5 s"
        kill "$app" 2> /dev/null
        wait "$app" 2> /dev/null
        return 0
    fi
    for state in "main window" "About open"; do
        if [ "$state" = "About open" ]; then
            DISPLAY=$display xdotool mousemove --window "$window" 200 150 key alt+h a 2> /dev/null
            if ! wait_window "$display" "About" 3 > /dev/null; then
                echo "  idle $label, $state: the About box did not open through xdotool; not measured"
                break
            fi
        fi
        sleep 0.5
        before=$(cpu_ticks "$app")
        ns_before=$(cpu_ns "$app")
        sleep "$idle_seconds"
        after=$(cpu_ticks "$app")
        ns_after=$(cpu_ns "$app")
        if [ -z "$before" ] || [ -z "$after" ]; then
            echo "  idle $label, $state: the process ended before it could be measured"
            break
        fi
        printf '  idle %-28s %-12s %3d CPU ticks over %s s (aim: 0)   %8.3f ms on a CPU\n' "$label," "$state:" \
            "$((after - before))" "$idle_seconds" "$(awk -v a="$ns_after" -v b="$ns_before" 'BEGIN { print (a - b) / 1e6 }')"
    done
    kill "$app" 2> /dev/null
    wait "$app" 2> /dev/null
}

echo "VANTREL start-up to first presented frame and exit; $runs runs or pairs each ($vantrel)"
echo "headless:"
: > "$work/a.txt"
for _ in $(seq "$runs"); do
    measure "$work/a.txt" "${clean[@]}" VWM_DRIVER=headless VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel"
done
summary "vantrel headless" "$work/a.txt" "aim <= 15 ms, <= 10 MiB"

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
    echo "Xvfb or xdotool is not on PATH: the display figures are skipped"
    exit 0
fi
have_fltk=1
have_bare_sdl=1
[ -x "$fltk" ] || { have_fltk=; echo "(no FLTK yardstick at $fltk: install libfltk1.3-dev and rebuild)"; }
[ -x "$bare_sdl" ] || { have_bare_sdl=; echo "(no bare SDL2 program at $bare_sdl)"; }

if start_xvfb 1280x1024; then
    echo "Xvfb 1280x1024 ($display), paired with the FLTK yardstick:"
    if [ -n "$have_fltk" ]; then
        a=(VWM_DRIVER=x11 DISPLAY="$display" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
        b=(DISPLAY="$display" YARDSTICK_EXIT_AFTER_FIRST_FRAME=1 "$probe" "$fltk")
        pair "vantrel x11" "FLTK yardstick" 0.8 0.9
        a=(VWM_DRIVER=sdl SDL_VIDEODRIVER=x11 DISPLAY="$display" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
        pair "vantrel sdl (a 1024x768 screen)" "FLTK yardstick" 0.8 1.0
    fi
    idle "vantrel x11" VWM_DRIVER=x11 "$vantrel"
    [ -n "$have_fltk" ] && idle "FLTK yardstick" "$fltk"
    stop_xvfb
else
    echo "Xvfb 1280x1024: did not start"
fi

if [ -n "$have_fltk" ] && start_xvfb 1280x1024 -extension MIT-SHM; then
    echo "Xvfb 1280x1024 without MIT-SHM ($display), as over a remote display, paired with the FLTK yardstick:"
    a=(VWM_DRIVER=x11 DISPLAY="$display" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
    b=(DISPLAY="$display" YARDSTICK_EXIT_AFTER_FIRST_FRAME=1 "$probe" "$fltk")
    pair "vantrel x11, no MIT-SHM" "FLTK yardstick" - -
    stop_xvfb
fi

if start_xvfb 1024x768; then
    echo "Xvfb 1024x768 ($display), paired with the bare SDL2 program:"
    if [ -n "$have_bare_sdl" ]; then
        a=(VWM_DRIVER=sdl SDL_VIDEODRIVER=x11 DISPLAY="$display" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
        b=(SDL_VIDEODRIVER=x11 DISPLAY="$display" "$probe" "$bare_sdl")
        pair "vantrel sdl" "bare SDL2 1024x768" 1.0 1.4
    fi
    idle "vantrel sdl" VWM_DRIVER=sdl SDL_VIDEODRIVER=x11 "$vantrel"
    stop_xvfb
else
    echo "Xvfb 1024x768: did not start"
fi

if start_xvfb 3840x2160; then
    echo "Xvfb 3840x2160 ($display), VWM_SCREEN=3840x2160 VWM_SCALE=1, paired with the bare SDL2 program at that size:"
    if [ -n "$have_bare_sdl" ]; then
        a=(VWM_DRIVER=sdl VWM_SCREEN=3840x2160 VWM_SCALE=1 SDL_VIDEODRIVER=x11 DISPLAY="$display"
            VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
        b=(SDL_VIDEODRIVER=x11 DISPLAY="$display" "$probe" "$bare_sdl" 3840x2160)
        pair "vantrel sdl 3840x2160" "bare SDL2 3840x2160" - -
        [ -s "$work/a.txt" ] && echo "  vantrel sdl 3840x2160 peak RSS median $(mib "$(cut -d' ' -f2 "$work/a.txt" |
            median)") MiB (aim <= 48 MiB; the screen's pixels once are 31.6 MiB)"
    fi
    stop_xvfb
else
    echo "Xvfb 3840x2160: did not start"
fi
exit 0
