#!/bin/sh
# Side by side on the same generated files, in random order and as the store saves them
# (sorted): the store's load (timed inside the process and as a whole process) against
# LC_ALL=C sort -f -u, then peak memory.
# Usage: bench/events/events-load-vs-sort.sh <build dir> [line counts...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-1000 100000 1000000}
bin=$build/bench/events
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s.%N; }
for n in $sizes; do
    for order in random sorted; do
        file=$work/Events-$n-$order.txt
        if [ "$order" = sorted ]; then
            "$bin/bench_events_generate" "$n" "$file" sorted
        else
            "$bin/bench_events_generate" "$n" "$file"
        fi
        best_load=999; best_sort=999; best_inner=999
        for run in 1 2 3; do
            t0=$(now); inner=$("$bin/bench_events_memory" "$file" | cut -d' ' -f3); t1=$(now)
            best_inner=$(echo "$inner $best_inner" | awk '{print ($1<$2)?$1:$2}')
            LC_ALL=C sort -f -u "$file" >/dev/null; t2=$(now)
            best_load=$(echo "$t1 $t0 $best_load" | awk '{d=$1-$2; print (d<$3)?d:$3}')
            best_sort=$(echo "$t2 $t1 $best_sort" | awk '{d=$1-$2; print (d<$3)?d:$3}')
        done
        size=$(stat -c %s "$file")
        base=$("$bin/bench_events_memory" "$file" --baseline | cut -d' ' -f1)
        peak=$("$bin/bench_events_memory" "$file" | cut -d' ' -f1)
        awk -v n="$n" -v order="$order" -v l="$best_load" -v i="$best_inner" -v s="$best_sort" -v size="$size" -v base="$base" -v peak="$peak" 'BEGIN {
            printf "%8d lines %-6s  sort -f -u %.3f s  |  load %.3f s (%.2fx sort)  whole process %.3f s (%.2fx)  |  file %.1f MB  peak-baseline %.1f MB = %.2fx file\n",
                n, order, s, i, i / s, l, l / s, size / 1e6, (peak - base) * 1024 / 1e6, (peak - base) * 1024 / size }'
    done
done
