# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run): a private session bus
# and the desktop's accessibility bus launcher on it (at-spi2-core), as the
# tests start them (tests/support/accessibility_stack.h). Needs session.sh
# sourced first; the caller sets `work` (a scratch folder) and calls
# stop_all_buses on exit.

bus_pids=()

# start_session_bus: a session bus listening in $work (no service
# activation, everyone may talk to everyone); sets `session_bus` to its
# address; returns 1 when it gives none within 5 s.
start_session_bus() {
    cat > "$work/session.conf" << CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$work/session_bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
CONF
    : > "$work/address"
    dbus-daemon --config-file="$work/session.conf" --nofork --print-address=1 > "$work/address" 2> /dev/null &
    bus_pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/address" ] && break
        sleep 0.05
    done
    session_bus=$(head -1 "$work/address")
    [ -n "$session_bus" ]
}

# start_accessibility_bus PREFIX...: the launcher, run behind PREFIX (an
# env command that gives it the session bus, e.g. `env -i ...
# DBUS_SESSION_BUS_ADDRESS=$session_bus`); returns 1 when it does not
# answer for the accessibility bus's address within 10 s.
start_accessibility_bus() {
    "$@" /usr/libexec/at-spi-bus-launcher --launch-immediately > /dev/null 2>&1 &
    bus_pids+=($!)
    for _ in $(seq 100); do
        "$@" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# stop_all_buses: ends them, the last started first.
stop_all_buses() { stop_all bus_pids; }
