#!/usr/bin/env bash
# What VANTREL's native display asks of the X server, counted from outside.
# Prints figures with their aims; asserts nothing.
#
#   bench/traffic/run.sh [BUILD_DIR]     (default: build; MENUS=10 opens after the first, STEPS=10 resize steps)
#
# VANTREL runs on a counting display (x11_count_proxy) in front of a private
# Xvfb at 1280x1024, with libvwm_xcb_waits.so preloaded to count its waits
# for the server. For each figure: the requests it sent; its round trips
# three ways: "waits", the calls in which it waited (replies, checked
# requests, events; a reply asked for ahead and read later counts too),
# "blocks", those of them in which libxcb had to sleep for the answer, and "stalls",
# the replies the display saw come back with nothing sent after their
# request (a batch of replies waited for counts once, a reply asked for
# without waiting and not needed at once counts too); the windows it made
# (CreateWindow), the shared segments it attached (MIT-SHM.Attach), the
# images it put (ShmPutImage and PutImage), and TranslateCoordinates.
# 1. start to the first frame and exit: with an input script of `wait`;
# 2. per pull-down opened after the first: File opened with Alt+F and closed
#    with Escape through xdotool, MENUS times after a first open (the puts
#    are the pull-down's and the main window's where the pull-down was);
# 3. per resize step by a window manager: openbox runs, `xdotool windowsize`
#    sizes the main window STEPS times by 16x12 pixels;
# 4. never-presented frames a reader connection sees: tearing_probe presents
#    200 frames through the driver, a reader looking after each.
# A figure is read once the counts have stopped moving for 300 ms.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
menus=${MENUS:-10}
steps=${STEPS:-10}
vantrel=$build/vantrel
proxy=$build/bench/traffic/x11_count_proxy
preload=$(cd "$build/bench/traffic" 2> /dev/null && pwd)/libvwm_xcb_waits.so
tearing=$build/bench/traffic/tearing_probe
main_title="VANTREL Version 1.0  "

# shellcheck source=SCRIPTDIR/../support/session.sh
. "$here/support/session.sh"
require_built "$vantrel" "$proxy" "$preload" "$tearing"
require_tools Xvfb xdotool xprop openbox

work=$(mktemp -d)
app=
proxy_pid=
cleanup() {
    [ -n "$app" ] && kill "$app" 2> /dev/null && wait "$app" 2> /dev/null
    stop_all_window_managers
    stop_proxy
    stop_all_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
clean=(env -u VWM_SCRIPT -u VWM_SCREEN -u VWM_SCALE -u VWM_TRACE -u VWM_FAIL -u VWM_FONT -u VWM_GRAB -u VWM_DRIVER)

# start_proxy: a counting display in front of $display; sets `counted`
start_proxy() {
    coproc PROXY { "$proxy" "$display"; }
    proxy_pid=$PROXY_PID
    local line
    read -r line <&"${PROXY[0]}"
    counted=${line#display }
}
stop_proxy() {
    if [ -n "$proxy_pid" ]; then
        [ -n "${PROXY[1]:-}" ] && exec {PROXY[1]}>&-
        wait "$proxy_pid" 2> /dev/null
        proxy_pid=
    fi
}
# counts: "requests R round_trips T CreateWindow C MIT-SHM.Attach A puts P TranslateCoordinates X waits W blocks B"
counts() {
    local line waits blocks
    echo >&"${PROXY[1]}"
    read -r line <&"${PROXY[0]}"
    waits=0 blocks=0
    [ -s "$work/waits" ] && read -r waits blocks < "$work/waits"
    echo "$line waits ${waits:-0} blocks ${blocks:-0}"
}
# settled: the counts once they have not moved for 300 ms (5 s at most)
settled() {
    local last now
    last=$(counts)
    for _ in $(seq 50); do
        sleep 0.3
        now=$(counts)
        [ "$now" = "$last" ] && break
        last=$now
    done
    echo "$now"
}
field() { echo "$1" | awk -v k="$2" '{ for (i = 1; i < NF; i += 2) if ($i == k) print $(i + 1) }'; }
# report LABEL BEFORE AFTER N AIMS: the difference per one of N
report() {
    local label=$1 before=$2 after=$3 n=$4 aims=$5 out="" k
    for k in requests waits blocks round_trips CreateWindow MIT-SHM.Attach puts TranslateCoordinates; do
        out+=$(awk -v a="$(field "$after" "$k")" -v b="$(field "$before" "$k")" -v n="$n" -v k="$k" \
            'BEGIN { name = k; if (k == "waits") name = "waits"; if (k == "round_trips") name = "stalls";
                     printf "  %s %.1f", name, (a - b) / n }')
    done
    printf '  %-38s%s   (%s)\n' "$label" "$out" "$aims"
}
visible_windows() { DISPLAY=$display xdotool search --onlyvisible --classname vantrel 2> /dev/null | wc -l; }
# wait_for COUNT: until VANTREL shows that many windows (3 s at most)
wait_for() {
    for _ in $(seq 60); do
        [ "$(visible_windows)" -eq "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
# launch [VAR=VALUE...]: VANTREL on the counting display, in the background
launch() {
    : > "$work/waits"
    "${clean[@]}" VWM_DRIVER=x11 DISPLAY="$counted" LD_PRELOAD="$preload" VWM_XCB_WAITS_FILE="$work/waits" "$@" \
        "$vantrel" > /dev/null 2> "$work/vantrel.err" < /dev/null &
    app=$!
}

echo "VANTREL's requests to the X server ($vantrel)"
if ! start_xvfb 1280x1024; then
    echo "Xvfb did not start"
    exit 0
fi
start_proxy
echo "Xvfb 1280x1024 ($display), counted on $counted:"

echo wait > "$work/script.txt"
before=$(counts)
launch VWM_SCRIPT="$work/script.txt"
wait "$app"
app=
report "start to the first frame and exit:" "$before" "$(settled)" 1 "printed"
: > "$work/waits"

launch
if window=$(wait_window "$display" "$main_title" 5); then
    sleep 0.5
    DISPLAY=$display xdotool mousemove --window "$window" 200 150 2> /dev/null
    DISPLAY=$display xdotool key alt+f 2> /dev/null
    wait_for 2 || echo "  (the File pull-down did not open)"
    DISPLAY=$display xdotool key Escape 2> /dev/null
    wait_for 1
    before=$(settled)
    for _ in $(seq "$menus"); do
        DISPLAY=$display xdotool key alt+f 2> /dev/null
        wait_for 2 || echo "  (the File pull-down did not open)"
        DISPLAY=$display xdotool key Escape 2> /dev/null
        wait_for 1
    done
    report "per pull-down opened and closed:" "$before" "$(settled)" "$menus" \
        "aim: 0 round trips, 0 CreateWindow, 0 MIT-SHM.Attach"
else
    echo "  no main window within 5 s"
fi
kill "$app" 2> /dev/null
wait "$app" 2> /dev/null
app=

start_window_manager "$display" || echo "  (openbox has not taken the screen within 5 s)"
launch
if window=$(wait_window "$display" "$main_title" 5); then
    sleep 1
    read -r width height < <(DISPLAY=$display xdotool getwindowgeometry "$window" |
        awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
    before=$(settled)
    for i in $(seq "$steps"); do
        DISPLAY=$display xdotool windowsize "$window" $((width + 16 * i)) $((height + 12 * i)) 2> /dev/null
        sleep 0.1
    done
    report "per resize step by the manager:" "$before" "$(settled)" "$steps" "aim: 1 put, 0 round trips"
else
    echo "  no main window within 5 s under openbox"
fi
kill "$app" 2> /dev/null
wait "$app" 2> /dev/null
app=
stop_window_manager

printf '  %-38s  %s   (aim: 0)\n' "a reader after each of 200 frames:" "$("$tearing" "$display" 200 2>&1 | tail -1)"
exit 0
