#!/usr/bin/env bash
# What being accessible costs VANTREL, beside the GTK 3 yardstick with its
# own bridge. Prints figures with their aims; asserts nothing.
#
#   bench/accessibility/run.sh [BUILD_DIR]     (default: build; N=20 pairs, M=5 resident runs)
#   BEFORE=OLD_BUILD/vantrel bench/accessibility/run.sh ...   adds a pair against an older program
#
# A private Xvfb (1280x1024), a private session bus and the desktop's
# accessibility bus launcher on it (at-spi2-core), the setting switched
# through org.a11y.Status as a screen reader switches it.
# 1. Start to the first presented frame and exit (startup_probe, as in
#    bench/startup/run.sh: VANTREL with an input script holding only `wait`,
#    the yardstick with YARDSTICK_EXIT_AFTER_FIRST_FRAME=1), paired A, B, A,
#    B, ...: no session bus against a session bus with accessibility off
#    (what "off" costs), then off against on.
# 2. Resident memory once up (and VANTREL's idle CPU with accessibility on): the program without a script, measured (VmHWM,
#    VmRSS) once its window is up (off) or once the registry lists it and a
#    reader has walked its whole tree (on). GTK 3 joins the accessibility
#    bus whenever the launcher runs, whatever the setting, so its two lines
#    measure the same.
# 3. Keys: F10 pressed KEYS times (default 200) through the registry (XTest),
#    each timed to VANTREL's focus moving (the menu bar entered or left), with
#    a reader's keystroke listener registered (every key goes to the registry
#    and waits for its answer) and without one; median and worst.
# 4. A flood: VmRSS before and after FLOOD (default 100000) GetAll calls on
#    the main window sent at once by one client.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-build}
runs=${N:-20}
resident_runs=${M:-5}
vantrel=$build/vantrel
probe=$build/bench/startup/startup_probe
gtk=$build/bench/yardstick/gtk3/yardstick_gtk3
client=$root/tests/accessibility/atspi_client.py
main_title="VANTREL Version 1.0  "

# shellcheck source=SCRIPTDIR/../support/session.sh
. "$here/support/session.sh"
require_built "$vantrel" "$probe"
require_tools Xvfb xdotool dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher /usr/bin/python3

work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/../support/bus.sh
. "$here/support/bus.sh"
# shellcheck source=SCRIPTDIR/../support/paired_runs.sh
. "$here/support/paired_runs.sh"
cleanup() {
    stop_all_buses
    stop_all_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb 1280x1024 || { echo "run.sh: Xvfb did not start" >&2; exit 2; }
start_session_bus || { echo "run.sh: the session bus did not start" >&2; exit 2; }
desktop=(env -i PATH="$PATH" DISPLAY="$display" HOME="$work" XDG_RUNTIME_DIR="$work" GSETTINGS_BACKEND=memory
    ${LD_LIBRARY_PATH:+LD_LIBRARY_PATH="$LD_LIBRARY_PATH"})
with_bus=("${desktop[@]}" DBUS_SESSION_BUS_ADDRESS="$session_bus")
start_accessibility_bus "${with_bus[@]}" || { echo "run.sh: the accessibility bus launcher did not answer" >&2; exit 2; }

# accessibility on|off
accessibility() {
    "${with_bus[@]}" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        "variant:boolean:$([ "$1" = on ] && echo true || echo false)" > /dev/null
}

echo wait > "$work/script.txt"

# pair_switched LABEL_A LABEL_B SETTING_A SETTING_B: the commands in a and
# b, paired, with accessibility switched to SETTING_A and SETTING_B before
# each run
pair_switched() {
    local label_a=$1 label_b=$2 set_a=$3 set_b=$4 wa wb ra rb
    : > "$work/a.txt"
    : > "$work/b.txt"
    accessibility "$set_a"; measure /dev/null "${a[@]}"
    accessibility "$set_b"; measure /dev/null "${b[@]}"
    for _ in $(seq "$runs"); do
        accessibility "$set_a"; measure "$work/a.txt" "${a[@]}"
        accessibility "$set_b"; measure "$work/b.txt" "${b[@]}"
    done
    wa=$(cut -d' ' -f1 "$work/a.txt" | median); ra=$(cut -d' ' -f2 "$work/a.txt" | median)
    wb=$(cut -d' ' -f1 "$work/b.txt" | median); rb=$(cut -d' ' -f2 "$work/b.txt" | median)
    printf '  %-44s first frame and exit %7.2f ms   peak RSS %5s MiB   status %s\n' "$label_a" "$wa" "$(mib "$ra")" \
        "$(cut -d' ' -f3 "$work/a.txt" | sort -u | paste -sd' ')"
    printf '  %-44s first frame and exit %7.2f ms   peak RSS %5s MiB   status %s\n' "$label_b" "$wb" "$(mib "$rb")" \
        "$(cut -d' ' -f3 "$work/b.txt" | sort -u | paste -sd' ')"
    printf '  %-44s %+7.2f ms (median of pairs)   %+6.2f MiB\n' "B - A" \
        "$(paste -d' ' "$work/a.txt" "$work/b.txt" | awk '{ print $4 - $1 }' | median)" \
        "$(awk -v a="$ra" -v b="$rb" 'BEGIN { print (b - a) / 1024 }')"
}

# registered NAME: true once the registry lists an application of that name
registered() {
    "${with_bus[@]}" /usr/bin/python3 "$client" apps 2> /dev/null | grep -q "\"$1\""
}

# resident LABEL SETTING REGISTRY_NAME CMD...: VmHWM and VmRSS (KiB) once up, medians of M runs
resident() {
    local label=$1 setting=$2 name=$3 pid hwm rss
    shift 3
    : > "$work/r.txt"
    accessibility "$setting"
    for _ in $(seq "$resident_runs"); do
        "${with_bus[@]}" "$@" > /dev/null 2>&1 < /dev/null &
        pid=$!
        wait_window "$display" "$main_title" 10 > /dev/null
        if [ "$setting" = on ]; then
            for _ in $(seq 100); do registered "$name" && break; sleep 0.1; done
            # A reader walks the whole tree once, as one does when a window opens.
            "${with_bus[@]}" /usr/bin/python3 "$client" tree > /dev/null 2>&1
        fi
        sleep 0.5
        hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2> /dev/null)
        rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2> /dev/null)
        kill "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        [ -n "$hwm" ] && echo "$hwm $rss" >> "$work/r.txt"
    done
    printf '  %-44s VmHWM %5s MiB   VmRSS %5s MiB\n' "$label" "$(mib "$(cut -d' ' -f1 "$work/r.txt" | median)")" \
        "$(mib "$(cut -d' ' -f2 "$work/r.txt" | median)")"
    cut -d' ' -f1 "$work/r.txt" | median > "$work/last_hwm"
}

echo "Accessibility: first presented frame and exit, $runs pairs each, Xvfb 1280x1024 ($vantrel)"
a=("${desktop[@]}" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
b=("${with_bus[@]}" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
pair_switched "A: vantrel, no session bus" "B: vantrel, session bus, accessibility off" off off
echo "  (aim: B - A about 0: with accessibility off nothing but the status query runs)"
if [ -n "${BEFORE:-}" ] && [ -x "$BEFORE" ]; then
    a=("${with_bus[@]}" VWM_SCRIPT="$work/script.txt" "$probe" "$BEFORE")
    b=("${with_bus[@]}" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
    pair_switched "A: BEFORE, session bus" "B: vantrel, session bus, accessibility off" off off
    echo "  (aim: B - A about 0: off is as before the bridge)"
fi
a=("${with_bus[@]}" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
b=("${with_bus[@]}" VWM_SCRIPT="$work/script.txt" "$probe" "$vantrel")
pair_switched "A: vantrel, accessibility off" "B: vantrel, accessibility on" off on
echo "  (aim: B - A <= 10 ms)"
if [ -x "$gtk" ]; then
    a=("${with_bus[@]}" YARDSTICK_EXIT_AFTER_FIRST_FRAME=1 "$probe" "$gtk")
    b=("${with_bus[@]}" YARDSTICK_EXIT_AFTER_FIRST_FRAME=1 "$probe" "$gtk")
    pair_switched "A: GTK 3 yardstick, accessibility off" "B: GTK 3 yardstick, accessibility on" off on
else
    echo "  (no GTK 3 yardstick at $gtk: install libgtk-3-dev and rebuild)"
fi

echo "Resident once up (median of $resident_runs; on: once the registry lists it and its tree was walked)"
resident "vantrel, accessibility off" off vantrel "$vantrel"
off_hwm=$(cat "$work/last_hwm")
resident "vantrel, accessibility on" on vantrel "$vantrel"
on_hwm=$(cat "$work/last_hwm")
printf '  %-44s %+6.2f MiB (aim: <= +2 MiB)\n' "on - off, VmHWM" "$(awk -v a="$off_hwm" -v b="$on_hwm" 'BEGIN { print (b - a) / 1024 }')"

# with_vantrel CMD...: VANTREL running with accessibility on, registered and
# its tree walked, while CMD runs against it (its pid in `pid`)
with_vantrel() {
    accessibility on
    "${with_bus[@]}" "$vantrel" > /dev/null 2>&1 < /dev/null &
    pid=$!
    wait_window "$display" "$main_title" 10 > /dev/null
    for _ in $(seq 100); do registered vantrel && break; sleep 0.1; done
    "${with_bus[@]}" /usr/bin/python3 "$client" tree > /dev/null 2>&1
    "$@"
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
}

# Idle with accessibility on: once registered and its tree walked, nothing runs.
idle_report() {
    local before after
    sleep 0.5
    before=$(cpu_ticks "$pid")
    sleep "${IDLE_SECONDS:-3}"
    after=$(cpu_ticks "$pid")
    printf '  %-44s %s CPU ticks over %s s (aim: 0)\n' "idle, accessibility on" "$((after - before))" "${IDLE_SECONDS:-3}"
}
with_vantrel idle_report

# key_times LISTEN: the key round trips (ms) as "median worst"
key_times() {
    "${with_bus[@]}" /usr/bin/python3 "$client" keytime "${KEYS:-200}" "$1" 2> /dev/null |
        tr -d '[]' | tr ',' '\n' | sed '/^ *$/d' > "$work/keys.txt"
    echo "$(median < "$work/keys.txt") $(sort -g "$work/keys.txt" | tail -1)"
}
keys_report() {
    local with without
    with=$(key_times 1)
    without=$(key_times 0)
    printf '  %-44s median %6.2f ms   worst %6.2f ms\n' "key to focus, reader's key listener" $with
    printf '  %-44s median %6.2f ms   worst %6.2f ms\n' "key to focus, no key listener" $without
    echo "  (aim: the listener adds no more than its answer; worst <= 100 ms above the median)"
}
echo "Keys, ${KEYS:-200} presses of F10 through the registry (XTest)"
with_vantrel keys_report

flood_report() {
    local before after
    "${with_bus[@]}" /usr/bin/python3 "$client" flood 1000 > /dev/null 2>&1
    before=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    "${with_bus[@]}" /usr/bin/python3 "$client" flood "${FLOOD:-100000}" > /dev/null 2>&1
    after=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    printf '  %-44s VmRSS %5s MiB before, %5s MiB after (%+.2f MiB; aim: within 1 MiB)\n' \
        "flood of ${FLOOD:-100000} GetAll" "$(mib "$before")" "$(mib "$after")" \
        "$(awk -v a="$before" -v b="$after" 'BEGIN { print (b - a) / 1024 }')"
}
echo "A reader's flood of reads"
with_vantrel flood_report

if [ -x "$gtk" ]; then
    resident "GTK 3 yardstick, accessibility off" off yardstick_gtk3 "$gtk"
    off_hwm=$(cat "$work/last_hwm")
    resident "GTK 3 yardstick, accessibility on" on yardstick_gtk3 "$gtk"
    on_hwm=$(cat "$work/last_hwm")
    printf '  %-44s %+6.2f MiB\n' "on - off, VmHWM" "$(awk -v a="$off_hwm" -v b="$on_hwm" 'BEGIN { print (b - a) / 1024 }')"
fi
