#!/usr/bin/env bash
# A million points through the Gauss forward and inverse projections, three
# programs side by side on the same points and the same projection
# (Krassovsky, central meridian 117, scale 1, false easting 500000):
#   gauss_pipeline  the Gauss windows' own code: import, "转换计算", "数据另存";
#   proj_gauss      the anchor: the same job as a PROJ user would write it (the
#                   file mapped, std::from_chars, proj_trans_generic,
#                   std::to_chars, one thread or one per core);
#   cs2cs           PROJ's command-line tool (one thread, one write per line).
#
# Cold runs: every run is a process of its own, started after the other
# program's run, with its output file deleted first, so nothing of the last
# run's memory is left (the kernel hands each run fresh pages and clears them
# again). The input files stay in the page cache, as for a user who has just
# written them (dropping it needs root). One core: every program pinned to
# the same cpu with taskset. Every core: gauss_pipeline on every core the
# script may use, proj_gauss with as many threads.
#
# Usage: bench/gauss_vs_cs2cs.sh BUILD_DIR [ROUNDS]
# Each round runs every program once in each setting, the order of the two
# pipelines alternating; the figures are the medians of ROUNDS (default 5).
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [ROUNDS]}"
rounds="${2:-5}"
pipeline="$build/bench/gauss_pipeline"
anchor="$build/bench/proj_gauss"
for p in "$pipeline" "$anchor"; do
    [ -x "$p" ] || { echo "missing $p (build with -DKARBONEL_BENCH=ON)" >&2; exit 1; }
done
command -v cs2cs >/dev/null || { echo "missing cs2cs (Debian proj-bin)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
points=1000000

# The same points twice: "name,B,L" in d.mmss for the pipelines, "lon lat" in
# decimal degrees for cs2cs. Seconds have three decimals, so both are exact.
awk -v n="$points" -v gauss="$work/points.txt" -v proj="$work/lonlat.txt" 'BEGIN {
    srand(1);
    for (i = 1; i <= n; i++) {
        bd = 20 + int(rand() * 30); bm = int(rand() * 60); bs = int(rand() * 60000);
        ld = 114 + int(rand() * 6); lm = int(rand() * 60); ls = int(rand() * 60000);
        printf "P%d,%d.%02d%05d,%d.%02d%05d\r\n", i, bd, bm, bs, ld, lm, ls > gauss;
        printf "%.12f %.12f\n", ld + lm / 60 + ls / 3600000, bd + bm / 60 + bs / 3600000 > proj;
    }
}'

cores=$(nproc)
one_core=$((cores - 1))
zone=(--a 6378245 --b 6356863.0187730473 --meridian 117 --yconst 500000)
"$pipeline" forward "${zone[@]}" "$work/points.txt" "$work/plane.txt" 2>/dev/null
# The plane points for cs2cs: easting northing.
tr ',\r' '  ' <"$work/plane.txt" | awk '{ print $3, $2 }' >"$work/en.txt"

# One cold run: its output deleted first; appends "wall CPU peak-KiB" to the
# file `record` (peak resident memory when GNU time is there, else 0).
peak=()
[ -x /usr/bin/time ] && peak=(/usr/bin/time -f %M -o "$work/peak")
run() { # record output command...
    local record="$1" output="$2" t kib=0
    shift 2
    rm -f "$output" "$work/peak"
    t="$( { TIMEFORMAT='%R %U %S'; time "${peak[@]}" "$@" 2>/dev/null; } 2>&1 >/dev/null | tail -1)"
    [ -s "$work/peak" ] && kib=$(tail -1 "$work/peak")
    awk -v k="$kib" '{ printf "%.3f %.3f %d\n", $1, $2 + $3, k }' <<<"$t" >>"$record"
}
cs2cs_forward() {
    cs2cs -f %.3f +proj=longlat +ellps=krass +to +proj=tmerc +lon_0=117 +k=1 +x_0=500000 \
        +ellps=krass <"$work/lonlat.txt" >"$1"
}
cs2cs_inverse() {
    cs2cs -f %.10f +proj=tmerc +lon_0=117 +k=1 +x_0=500000 +ellps=krass \
        +to +proj=longlat +ellps=krass <"$work/en.txt" >"$1"
}
export -f cs2cs_forward cs2cs_inverse
export work

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
started="$(date -u '+%Y-%m-%d %H:%M UTC')"
pin=(taskset -c "$one_core")
for ((round = 0; round < rounds; ++round)); do
    for dir in forward inverse; do
        if [ "$dir" = forward ]; then in="$work/points.txt"; else in="$work/plane.txt"; fi
        ours_one() { run "$work/$dir.ours.one" "$work/$dir.ours1.txt" "${pin[@]}" \
            "$pipeline" "$dir" "${zone[@]}" "$in" "$work/$dir.ours1.txt"; }
        proj_one() { run "$work/$dir.proj.one" "$work/$dir.proj1.txt" "${pin[@]}" \
            "$anchor" "$dir" --threads 1 "$in" "$work/$dir.proj1.txt"; }
        ours_all() { run "$work/$dir.ours.all" "$work/$dir.ours.txt" \
            "$pipeline" "$dir" "${zone[@]}" "$in" "$work/$dir.ours.txt"; }
        proj_all() { run "$work/$dir.proj.all" "$work/$dir.proj.txt" \
            "$anchor" "$dir" --threads "$cores" "$in" "$work/$dir.proj.txt"; }
        if ((round % 2 == 0)); then
            ours_one; proj_one; ours_all; proj_all
        else
            proj_one; ours_one; proj_all; ours_all
        fi
        run "$work/$dir.cs2cs.one" "$work/$dir.cs2cs.txt" "${pin[@]}" \
            bash -c "cs2cs_$dir \"\$1\"" cs2cs "$work/$dir.cs2cs.txt"
    done
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# Median (and range) of a record's column: wall 1, CPU 2, peak KiB 3.
median() { cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 }
    END { printf "%s", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { cut -d' ' -f1 "$1" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 }
    END { printf "%.3f-%.3f", lo, hi }'; }

echo "$started, $cores cores, load average $load_before before, $load_after after"
printf '%d points, import + convert + save, cold runs, median of %d (wall s [range], CPU s, peak MB):\n' \
    "$points" "$rounds"
for dir in forward inverse; do
    for setting in one all; do
        if [ "$setting" = one ]; then label="1 core (cpu $one_core)"; else label="$cores cores"; fi
        line="  $dir, $label:"
        for prog in ours proj; do
            f="$work/$dir.$prog.$setting"
            line+="$(printf '  %s %.3f [%s] %.3f %.0f' \
                "$([ $prog = ours ] && echo gauss_pipeline || echo proj_gauss)" \
                "$(median "$f" 1)" "$(range "$f")" "$(median "$f" 2)" \
                "$(awk -v k="$(median "$f" 3)" 'BEGIN { print k / 1024 }')")"
        done
        if [ "$setting" = one ]; then
            f="$work/$dir.cs2cs.one"
            line+="$(printf '  cs2cs %.3f [%s] %.3f' "$(median "$f" 1)" "$(range "$f")" \
                "$(median "$f" 2)")"
        fi
        echo "$line"
    done
done
echo "ratios of the medians (the other program's wall time / gauss_pipeline's):"
for dir in forward inverse; do
    o1=$(median "$work/$dir.ours.one" 1) p1=$(median "$work/$dir.proj.one" 1)
    oa=$(median "$work/$dir.ours.all" 1) pa=$(median "$work/$dir.proj.all" 1)
    c1=$(median "$work/$dir.cs2cs.one" 1)
    awk -v d="$dir" -v o1="$o1" -v p1="$p1" -v oa="$oa" -v pa="$pa" -v c1="$c1" -v n="$cores" \
        'BEGIN { printf "  %s: one core %.2fx proj_gauss (goal 1.3), %.2fx cs2cs (goal 5); " \
                 "%d cores %.2fx proj_gauss (goal 1.5), %.2fx cs2cs\n",
                 d, p1 / o1, c1 / o1, n, pa / oa, c1 / oa }'
done
awk -v f="$(median "$work/forward.ours.all" 3)" -v i="$(median "$work/inverse.ours.all" 3)" \
    -v f1="$(median "$work/forward.ours.one" 3)" -v i1="$(median "$work/inverse.ours.one" 3)" \
    -v n="$points" 'BEGIN { if (f > 0) printf "  gauss_pipeline peak memory per row: " \
        "forward %.0f B (%d cores) / %.0f B (1 core), inverse %.0f B / %.0f B\n",
        f * 1024 / n, '"$cores"', f1 * 1024 / n, i * 1024 / n, i1 * 1024 / n }'

same() { cmp -s "$1" "$2" && echo identical || echo DIFFERENT; }
echo "  gauss_pipeline, one core and every core: forward $(same "$work/forward.ours1.txt" \
    "$work/forward.ours.txt"), inverse $(same "$work/inverse.ours1.txt" "$work/inverse.ours.txt")"
"$pipeline" forward "${zone[@]}" "$work/points.txt" "$work/plane.txt" 2>"$work/fwd_steps.txt"
"$pipeline" inverse "${zone[@]}" "$work/plane.txt" "$work/geo.txt" 2>"$work/inv_steps.txt"
echo "  gauss_pipeline's steps (one more run each, every core): forward $(cat "$work/fwd_steps.txt");" \
    "inverse $(cat "$work/inv_steps.txt")"

# How far the others are from ours: the largest differences, in metres
# (forward, everything rounded to 1 mm) and in seconds of arc (inverse).
plane_diff() { # file with "name,x,y" or "easting northing"
    paste -d' ' <(tr ',\r' '  ' <"$work/forward.ours.txt") <(tr ',\r' '  ' <"$1") | awk -v en="$2" '
        { if (en) { x = $5; y = $4 } else { x = $5; y = $6 }
          dx = $2 - x; dy = $3 - y; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy;
          if (dx > m) m = dx; if (dy > m) m = dy }
        END { printf "%.3f", m }'
}
geo_diff() { # file with "name,B,L" in d.mmss or "lon lat" in degrees
    paste -d' ' <(tr ',\r' '  ' <"$work/inverse.ours.txt") <(tr ',\r' '  ' <"$1") | awk -v ll="$2" '
        function deg(v,   d, m, s) { d = int(v); m = int((v - d) * 100 + 1e-9);
            s = ((v - d) * 100 - m) * 100; return d + m / 60 + s / 3600 }
        { if (ll) { b = $5; l = $4 } else { b = deg($5); l = deg($6) }
          db = deg($2) - b; dl = deg($3) - l; if (db < 0) db = -db; if (dl < 0) dl = -dl;
          if (db > m) m = db; if (dl > m) m = dl }
        END { printf "%.6f", m * 3600 }'
}
echo "  largest differences from proj_gauss: $(plane_diff "$work/forward.proj.txt" 0) m" \
    "(forward), $(geo_diff "$work/inverse.proj.txt" 0)\" (inverse); from cs2cs:" \
    "$(plane_diff "$work/forward.cs2cs.txt" 1) m, $(geo_diff "$work/inverse.cs2cs.txt" 1)\""

# In the same run: "转换计算" of a million rows in a shown window (the click
# to the repainted grid), the import of a million-line point file into a grid
# and its save (in one process each, repeated: not cold).
for b in forms_bench_gauss:'BM_WindowConvert' forms_bench_grid:'BM_(Import|Save)MillionPoints'; do
    program="$build/bench/${b%%:*}"
    [ -x "$program" ] || continue
    QT_QPA_PLATFORM=offscreen "$program" --benchmark_filter="${b#*:}" 2>/dev/null |
        grep -E '^BM_' | sed 's/^/  /'
done
