#!/usr/bin/env bash
# What Orca says on the same keyboard walk through VANTREL and through the
# GTK 3 yardstick (the same windows with GTK 3's own bridge), side by side:
# one row a key, what Orca said after it in each program. Asserts nothing.
#
#   bench/accessibility/speech.sh [BUILD_DIR]     (default: build)
#
# A private Xvfb, session bus and accessibility bus launcher (at-spi2-core),
# Orca 43 with its default settings and its debug log, which records each
# SPEECH OUTPUT; keys through xdotool, KEY_WAIT seconds apart (default 1).
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-build}
vantrel=$build/vantrel
gtk=$build/bench/yardstick/gtk3/yardstick_gtk3
orca=$root/tests/accessibility/orca_line_buffered.py

# shellcheck source=SCRIPTDIR/../support/session.sh
. "$here/support/session.sh"
require_built "$vantrel" "$gtk"
require_tools Xvfb xdotool dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher /usr/bin/python3 /usr/bin/orca

work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/../support/bus.sh
. "$here/support/bus.sh"
cleanup() {
    stop_all_buses
    stop_all_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# The walk: menus, the About box (and flat review of it), the exit question.
keys=(F10 Down Down Escape Escape alt+h Up Return KP_Enter KP_Home KP_Begin KP_Right Return alt+f Up KP_Enter
    Return Tab Escape)

# utterances LOG: what Orca said, one line each (newlines inside shown as spaces)
utterances() {
    /usr/bin/python3 - "$1" << 'PY'
import sys
log = open(sys.argv[1], errors="replace").read()
mark, at = "SPEECH OUTPUT: '", 0
while (at := log.find(mark, at)) >= 0:
    start = at + len(mark)
    ends = [e for e in (log.find(c, start) for c in ("'{", "' {", "'[{")) if e >= 0]
    if not ends:
        break
    print(log[start:min(ends)].replace("\n", " ").strip())
    at = min(ends)
PY
}

# walk PROGRAM OUT: runs the walk with Orca, writes "index<TAB>utterances" per key to OUT
walk() {
    local program=$1 out=$2 opid apid i before
    start_xvfb 1280x1024 || { echo "speech.sh: Xvfb did not start" >&2; exit 2; }
    start_session_bus || { echo "speech.sh: the session bus did not start" >&2; exit 2; }
    local env=(env -i PATH="$PATH" DISPLAY="$display" HOME="$work/home" XDG_RUNTIME_DIR="$work/home"
        GSETTINGS_BACKEND=memory DBUS_SESSION_BUS_ADDRESS="$session_bus")
    rm -rf "$work/home" && mkdir -p "$work/home"
    start_accessibility_bus "${env[@]}" || { echo "speech.sh: no accessibility bus" >&2; exit 2; }
    "${env[@]}" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true > /dev/null
    "${env[@]}" /usr/bin/python3 "$orca" --debug-file "$work/orca.log" > /dev/null 2>&1 &
    opid=$!
    for _ in $(seq 100); do utterances "$work/orca.log" 2> /dev/null | grep -q "Screen reader on" && break; sleep 0.1; done
    "${env[@]}" "$program" > /dev/null 2>&1 &
    apid=$!
    wait_window "$display" "VANTREL Version 1.0  " 10 > /dev/null
    sleep 1
    : > "$out"
    for i in "${!keys[@]}"; do
        before=$(utterances "$work/orca.log" | wc -l)
        "${env[@]}" xdotool key "${keys[$i]}"
        sleep "${KEY_WAIT:-1}"
        printf '%s\t%s\n' "$i" "$(utterances "$work/orca.log" | tail -n +"$((before + 1))" | paste -sd'|')" >> "$out"
    done
    kill "$apid" "$opid" 2> /dev/null
    wait "$apid" "$opid" 2> /dev/null
    stop_all_buses
    stop_all_xvfb
}

walk "$vantrel" "$work/vantrel.txt"
walk "$gtk" "$work/gtk.txt"
echo "| key | VANTREL | GTK 3 yardstick |"
echo "|---|---|---|"
for i in "${!keys[@]}"; do
    printf '| %s | %s | %s |\n' "${keys[$i]}" "$(awk -F'\t' -v i="$i" '$1 == i { print $2 }' "$work/vantrel.txt")" \
        "$(awk -F'\t' -v i="$i" '$1 == i { print $2 }' "$work/gtk.txt")"
done
