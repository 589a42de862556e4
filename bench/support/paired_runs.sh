# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run): runs through
# startup_probe, one at a time or paired (A, B, A, B, ...: machine noise
# hits both), and their summaries. The caller sets `work` (a scratch
# folder), `runs` (runs or pairs per series), `clean` (an env command that
# drops what would change the figures) and, for pair, the arrays a and b.

# measure OUT CMD...: one run through the probe, its figure line appended to OUT
measure() {
    local out=$1
    shift
    "$@" 2> /dev/null < /dev/null | grep -E '^[0-9.]+ [0-9]+ -?[0-9]+$' | tail -1 >> "$out"
}

# summary LABEL FILE [AIMS]: one line of the series' medians
summary() {
    local label=$1 file=$2 aims=${3:-} wall rss peak statuses
    wall=$(cut -d' ' -f1 "$file" | median)
    rss=$(cut -d' ' -f2 "$file" | median)
    peak=$(cut -d' ' -f2 "$file" | sort -n | tail -1)
    statuses=$(cut -d' ' -f3 "$file" | sort -u | paste -sd' ')
    printf '  %-34s first frame and exit: median %7.2f ms   peak RSS: median %5s MiB (%s KiB), max %s KiB   exit status: %s%s\n' \
        "$label" "$wall" "$(mib "$rss")" "$rss" "${peak:--}" "${statuses:--}" "${aims:+   ($aims)}"
}

# runnable LABEL ENV_AND_CMD...: runs it once through the probe (a warm-up
# for the caches); says why and returns 1 when the program ends with status
# 2 (it cannot run here) or the probe gives no figures
runnable() {
    local label=$1 status
    shift
    status=$("${clean[@]}" "$@" 2> "$work/warmup.err" < /dev/null | grep -E '^[0-9.]+ [0-9]+ -?[0-9]+$' |
        tail -1 | cut -d' ' -f3)
    if [ -z "$status" ] || [ "$status" = 2 ]; then
        echo "  $label: cannot run here: $(grep -v '^vantrel: input script' "$work/warmup.err" | head -1)"
        return 1
    fi
}

# aim LIMIT: "aim <= LIMIT", or "no aim" for -
aim() { if [ "$1" = - ]; then echo "no aim"; else echo "aim <= $1"; fi; }

# pair LABEL_A LABEL_B AIM_TIME AIM_RSS: runs the commands in the arrays a
# and b alternately, $runs times each, after a warm-up of each; prints both
# series and the ratios A/B beside their aims
pair() {
    local label_a=$1 label_b=$2 aim_time=$3 aim_rss=$4
    runnable "$label_a" "${a[@]}" || return 0
    runnable "$label_b" "${b[@]}" || return 0
    : > "$work/a.txt"
    : > "$work/b.txt"
    for _ in $(seq "$runs"); do
        measure "$work/a.txt" "${clean[@]}" "${a[@]}" < /dev/null
        measure "$work/b.txt" "${clean[@]}" "${b[@]}" < /dev/null
    done
    summary "$label_a" "$work/a.txt"
    summary "$label_b" "$work/b.txt"
    local time_ratio rss_ratio
    time_ratio=$(paste -d' ' "$work/a.txt" "$work/b.txt" | awk '$4 > 0 { printf "%.4f\n", $1 / $4 }' | median)
    rss_ratio=$(ratio "$(cut -d' ' -f2 "$work/a.txt" | median)" "$(cut -d' ' -f2 "$work/b.txt" | median)")
    printf '  %-34s time %s (%s)   peak RSS %s (%s)\n' "ratio A/B" \
        "$(awk -v r="$time_ratio" 'BEGIN { if (r == "-") print r; else printf "%.2f", r }')" "$(aim "$aim_time")" \
        "$rss_ratio" "$(aim "$aim_rss")"
}
