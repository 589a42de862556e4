# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run): headless Wayland
# compositors on private sockets, as the tests start them
# (tests/support/wayland_compositor.h). sway refuses to run as root: under
# root it runs as the system user vantrel-test, made here when missing.
# The caller calls stop_all_compositors on exit.

compositor_pids=()
compositor_dirs=()
compositor_helpers=()  # per compositor: the pids of what runs only for it (a keyboard)

# start_compositor sway|weston WxH: starts it and sets `wl_env` to what a
# client needs (XDG_RUNTIME_DIR, WAYLAND_DISPLAY, SWAYSOCK for sway) and
# `wl_dir` to its runtime directory; returns 1 when no output is up within
# 30 s.
start_compositor() {
    local kind=$1 size=$2 dir as=() socket="" ipc=""
    dir=$(mktemp -d /tmp/vantrel-bench-wl.XXXXXX)
    chmod 700 "$dir"
    if [ "$kind" = sway ]; then
        printf '%s\n' "xwayland disable" "output HEADLESS-1 resolution $size" \
            "for_window [app_id=vantrel] floating enable" "for_window [app_id=yardstick] floating enable" \
            > "$dir/config"
        if [ "$(id -u)" = 0 ]; then
            getent passwd vantrel-test > /dev/null ||
                useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin vantrel-test
            chown vantrel-test: "$dir"
            as=(setpriv --reuid=vantrel-test --regid=vantrel-test --clear-groups)
        fi
        "${as[@]}" env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" WLR_BACKENDS=headless \
            WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
            sway -c "$dir/config" > "$dir/log" 2>&1 < /dev/null &
    else
        printf '%s\n' "[core]" "idle-time=0" "require-input=false" "[shell]" "panel-position=none" \
            "locking=false" "[input-method]" "path=/bin/true" > "$dir/weston.ini"
        env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" weston --backend=headless-backend.so \
            --socket=wayland-1 --width="${size%x*}" --height="${size#*x}" --use-pixman --idle-time=0 \
            --config="$dir/weston.ini" > "$dir/log" 2>&1 < /dev/null &
    fi
    compositor_pids+=($!)
    compositor_dirs+=("$dir")
    compositor_helpers+=("")
    wl_dir=$dir
    for _ in $(seq 600); do
        socket=$(cd "$dir" && find . -maxdepth 1 -type s -name 'wayland-*' | head -1)
        ipc=$(cd "$dir" && find . -maxdepth 1 -type s -name 'sway-ipc.*' | head -1)
        if [ -n "$socket" ] && { [ "$kind" = weston ] || [ -n "$ipc" ]; }; then
            wl_env=(XDG_RUNTIME_DIR="$dir" WAYLAND_DISPLAY="${socket#./}")
            [ -n "$ipc" ] && wl_env+=(SWAYSOCK="$dir/${ipc#./}")
            if [ "$kind" = weston ] || env "${wl_env[@]}" swaymsg -t get_outputs > /dev/null 2>&1; then
                return 0
            fi
        fi
        kill -0 "${compositor_pids[-1]}" 2> /dev/null || break
        sleep 0.05
    done
    return 1
}

# plug_keyboard: a keyboard in the seat of the sway started last, until it
# stops (wtype's own comes and goes with each call, and a client binds its
# keyboard only while one is there): wtype asleep before its one key.
# Returns 1 when the seat shows no keyboard within 5 s.
plug_keyboard() {
    env "${wl_env[@]}" wtype -s 4000000 -k F24 > /dev/null 2>&1 < /dev/null &
    local last=$((${#compositor_pids[@]} - 1))
    compositor_helpers[$last]+=" $!"
    for _ in $(seq 100); do
        env "${wl_env[@]}" swaymsg -r -t get_inputs 2> /dev/null | jq -e 'any(.[]; .type == "keyboard")' \
            > /dev/null && return 0
        sleep 0.05
    done
    return 1
}

# stop_compositor: ends the compositor started last, and what ran for it.
stop_compositor() {
    [ ${#compositor_pids[@]} -gt 0 ] || return 0
    local last=$((${#compositor_pids[@]} - 1)) pid
    for pid in ${compositor_helpers[$last]}; do
        kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null
    done
    kill "${compositor_pids[$last]}" 2> /dev/null && wait "${compositor_pids[$last]}" 2> /dev/null
    rm -rf "${compositor_dirs[$last]}"
    unset "compositor_pids[$last]" "compositor_dirs[$last]" "compositor_helpers[$last]"
    compositor_pids=("${compositor_pids[@]}")
    compositor_dirs=("${compositor_dirs[@]}")
    compositor_helpers=("${compositor_helpers[@]}")
}

stop_all_compositors() {
    while [ ${#compositor_pids[@]} -gt 0 ]; do stop_compositor; done
}

# wait_toplevel APP_ID TITLE [SECONDS]: on sway, returns 0 once a toplevel
# with that app_id and title is in the tree; 1 after SECONDS (default 5).
wait_toplevel() {
    for _ in $(seq $((${3:-5} * 20))); do
        env "${wl_env[@]}" swaymsg -r -t get_tree 2> /dev/null |
            jq -e --arg a "$1" --arg t "$2" '[.. | objects | select(.app_id? == $a and .name? == $t)] | length > 0' \
                > /dev/null && return 0
        sleep 0.05
    done
    return 1
}

# wakeups PID: the times its threads have slept and woken so far (their
# voluntary context switches, all threads).
wakeups() {
    cat /proc/"$1"/task/*/status 2> /dev/null | awk '/^voluntary_ctxt_switches:/ { s += $2; n++ } END { if (n) print s }'
}

# frame_ms CMD...: from spawn to the first frame callback of the program's
# first surface commit, in ms, read from libwayland's own debug clock
# (WAYLAND_DEBUG=1 stamps each message with the wall clock's microseconds
# modulo 2^32, printed as milliseconds); the program is ended once it is
# back. Prints nothing when none comes within 5 s. The caller sets `work`.
frame_ms() {
    local log=$work/frame.log start pid id="" t=""
    : > "$log"
    start=$(date +%s%6N)
    WAYLAND_DEBUG=1 "$@" > /dev/null 2> "$log" < /dev/null &
    pid=$!
    for _ in $(seq 500); do
        [ -n "$id" ] || id=$(grep -m1 -oE 'wl_surface@[0-9]+\.frame\(new id wl_callback@[0-9]+\)' "$log" |
            grep -oE '[0-9]+\)$' | tr -d ')')
        [ -n "$id" ] && t=$(grep -m1 -F "wl_callback@$id.done(" "$log" | grep -oE '^\[ *[0-9]+\.[0-9]+' | tr -d '[ ')
        [ -n "$t" ] && break
        sleep 0.01
    done
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    [ -n "$t" ] && awk -v t="$t" -v s="$start" 'BEGIN { m = 4294967296; d = t * 1000 - (s % m); if (d < 0) d += m;
        printf "%.2f\n", d / 1000 }'
}
