# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run): private X servers and
# a window manager on them, the CPU a process has used, waiting for a
# window, and the checks that what a script needs is there. The caller
# sets `build` (before require_built) and `work` (a scratch folder) and calls
# stop_all_window_managers (when it started one) and stop_all_xvfb on exit.

xvfb_pids=()
manager_pids=()

# require_built [--hint TEXT] FILE...: ends the script with status 2 naming
# the first FILE the build does not hold; TEXT follows the build command.
require_built() {
    local hint= f
    if [ "${1:-}" = --hint ]; then
        hint="; $2"
        shift 2
    fi
    for f in "$@"; do
        if [ ! -x "$f" ]; then
            echo "$(bench_script): $f is missing; build it first (cmake --build $build$hint)" >&2
            exit 2
        fi
    done
}

# require_tools TOOL...: ends the script with status 2 naming the first TOOL
# (a name on PATH, or a path) that is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "$(bench_script): $tool is not installed (scripts/install-deps.sh --test)" >&2
            exit 2
        fi
    done
}

# The running script as its folder and name (startup/run.sh), for messages.
bench_script() { echo "$(basename "$(dirname "$0")")/$(basename "$0")"; }

# start_xvfb WxH [Xvfb options...]: starts a private Xvfb at that size and
# sets `display` to its name; returns 1 when it does not come up.
start_xvfb() {
    local size=$1 file
    shift
    file=$(mktemp "$work/display.XXXXXX")
    exec 3> "$file"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" > /dev/null 2>&1 &
    xvfb_pids+=($!)
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$file" ] && break
        sleep 0.05
    done
    [ -s "$file" ] || return 1
    display=:$(head -1 "$file")
}

# stop_last PIDS: ends the process started last of those in the array
# named PIDS, and takes it out.
stop_last() {
    local -n started=$1
    [ ${#started[@]} -gt 0 ] || return 0
    local last=$((${#started[@]} - 1))
    kill "${started[$last]}" 2> /dev/null && wait "${started[$last]}" 2> /dev/null
    unset "started[$last]"
    started=("${started[@]}")
}

# stop_all PIDS: ends them all, the last started first.
stop_all() {
    local -n all=$1
    while [ ${#all[@]} -gt 0 ]; do stop_last "$1"; done
}

# stop_xvfb: ends the X server start_xvfb started last.
stop_xvfb() { stop_last xvfb_pids; }
stop_all_xvfb() { stop_all xvfb_pids; }

# start_window_manager DISPLAY: openbox on that display; returns 1 when it
# has not taken the screen (its _NET_SUPPORTING_WM_CHECK on the root
# window) within 5 s.
start_window_manager() {
    DISPLAY=$1 openbox > /dev/null 2>&1 < /dev/null &
    manager_pids+=($!)
    for _ in $(seq 100); do
        DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    return 1
}

# stop_window_manager: ends the window manager started last.
stop_window_manager() { stop_last manager_pids; }
stop_all_window_managers() { stop_all manager_pids; }

# cpu_ticks PID: user + system clock ticks the process has used so far.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" 2> /dev/null | awk '{ print $12 + $13 }'; }

# cpu_ns PID: nanoseconds on a CPU so far, all threads (the scheduler's own
# account, finer than ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { if (NR) print s }'; }

# wait_window DISPLAY NAME [SECONDS]: prints the id of the first window
# titled exactly NAME once it exists; returns 1 after SECONDS (default 5).
wait_window() {
    local id
    for _ in $(seq $((${3:-5} * 20))); do
        id=$(DISPLAY=$1 xdotool search --name "^$2\$" 2> /dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# median of the numbers on stdin
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                   else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ratio A B: A / B to two places, or "-" when either is missing
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }

# mib KIB
mib() { awk -v k="$1" 'BEGIN { if (k == "-") print "-"; else printf "%.1f", k / 1024 }'; }
