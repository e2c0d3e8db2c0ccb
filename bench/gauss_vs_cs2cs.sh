#!/usr/bin/env bash
# A million points through the Gauss forward and inverse projections: the file
# pipeline of the Gauss windows (import, convert, save) on one core and on
# every core, against PROJ's cs2cs on the same points and the same projection
# (Krassovsky, central meridian 117, scale 1, false easting 500000), all timed
# in this run.
# Usage: bench/gauss_vs_cs2cs.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
pipeline="$build/bench/gauss_pipeline"
[ -x "$pipeline" ] || { echo "missing $pipeline (build with -DKARBONEL_BENCH=ON)" >&2; exit 1; }
command -v cs2cs >/dev/null || { echo "missing cs2cs (Debian proj-bin)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
points=1000000

# The same points twice: "name,B,L" in d.mmss for the pipeline, "lon lat" in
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

# Wall and CPU seconds ("real user+sys") of a command.
timed() {
    local t
    t="$( { TIMEFORMAT='%R %U %S'; time "$@"; } 2>&1 >/dev/null | tail -1)"
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}
best() { sort -n -k1,1 "$1" | head -1; }

# One core (the last one, by taskset) and every core; cs2cs is one thread
# either way. The machine may be shared: each side runs three times,
# alternating, and the best run counts.
cores=$(nproc)
one_core=$((cores - 1))
forward=(forward --a 6378245 --b 6356863.0187730473 --meridian 117 --yconst 500000)
inverse=(inverse --a 6378245 --b 6356863.0187730473 --meridian 117 --yconst 500000)
"$pipeline" "${forward[@]}" "$work/points.txt" "$work/plane.txt" 2>/dev/null
# The plane points for cs2cs: easting northing.
tr ',\r' '  ' <"$work/plane.txt" | awk '{ print $3, $2 }' >"$work/en.txt"
runs=3
for ((i = 0; i < runs; i++)); do
    timed "$pipeline" "${forward[@]}" "$work/points.txt" "$work/plane.txt" >>"$work/fwd_all.txt"
    timed taskset -c "$one_core" "$pipeline" "${forward[@]}" "$work/points.txt" \
        "$work/plane1.txt" >>"$work/fwd_one.txt"
    timed bash -c 'cs2cs -f %.3f +proj=longlat +ellps=krass +to +proj=tmerc +lon_0=117 +k=1 \
        +x_0=500000 +ellps=krass <"$1" >"$2"' cs2cs "$work/lonlat.txt" "$work/cs2cs.txt" \
        >>"$work/fwd_proj.txt"
    timed "$pipeline" "${inverse[@]}" "$work/plane.txt" "$work/geo.txt" >>"$work/inv_all.txt"
    timed taskset -c "$one_core" "$pipeline" "${inverse[@]}" "$work/plane.txt" \
        "$work/geo1.txt" >>"$work/inv_one.txt"
    timed bash -c 'cs2cs -f %.10f +proj=tmerc +lon_0=117 +k=1 +x_0=500000 +ellps=krass \
        +to +proj=longlat +ellps=krass <"$1" >"$2"' cs2cs "$work/en.txt" "$work/cs2cs_inv.txt" \
        >>"$work/inv_proj.txt"
done
cmp -s "$work/plane.txt" "$work/plane1.txt" && cmp -s "$work/geo.txt" "$work/geo1.txt" \
    && same="identical" || same="DIFFERENT"
"$pipeline" "${forward[@]}" "$work/points.txt" "$work/plane.txt" 2>"$work/fwd_steps.txt"
"$pipeline" "${inverse[@]}" "$work/plane.txt" "$work/geo.txt" 2>"$work/inv_steps.txt"

# Both agree (cs2cs writes easting, northing / lon, lat): the largest differences.
diff_m=$(paste -d' ' <(tr ',\r' '  ' <"$work/plane.txt") "$work/cs2cs.txt" | awk '
    { dx = $2 - $5; dy = $3 - $4; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy;
      if (dx > m) m = dx; if (dy > m) m = dy }
    END { printf "%.3f", m }')
diff_s=$(paste -d' ' <(tr ',\r' '  ' <"$work/geo.txt") "$work/cs2cs_inv.txt" | awk '
    function deg(v,   d, m, s) { d = int(v); m = int((v - d) * 100 + 1e-9);
        s = ((v - d) * 100 - m) * 100; return d + m / 60 + s / 3600 }
    { db = deg($2) - $5; dl = deg($3) - $4; if (db < 0) db = -db; if (dl < 0) dl = -dl;
      if (db > m) m = db; if (dl > m) m = dl }
    END { printf "%.4f", m * 3600 }')

report() { # label, pipeline file (all cores), pipeline file (one core), cs2cs file, steps
    read -r aw ac <<<"$(best "$2")"
    read -r ow oc <<<"$(best "$3")"
    read -r pw pc <<<"$(best "$4")"
    awk -v l="$1" -v aw="$aw" -v ac="$ac" -v ow="$ow" -v oc="$oc" -v pw="$pw" -v pc="$pc" \
        -v n="$points" -v cores="$cores" -v steps="$(cat "$5")" 'BEGIN {
        printf "Gauss %s, %d points, import + convert + save (best of 3; wall s, CPU s):\n", l, n;
        printf "  gauss_pipeline, %d cores  %.3f  %.3f   (one more run: %s)\n", cores, aw, ac, steps;
        printf "  gauss_pipeline, 1 core    %.3f  %.3f\n", ow, oc;
        printf "  cs2cs                     %.3f  %.3f\n", pw, pc;
        printf "  cs2cs / gauss_pipeline: %.2f on every core (goal 10), %.2f on one (goal 5)\n",
            pw / aw, pw / ow;
    }'
}
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $cores cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
report forward "$work/fwd_all.txt" "$work/fwd_one.txt" "$work/fwd_proj.txt" "$work/fwd_steps.txt"
report inverse "$work/inv_all.txt" "$work/inv_one.txt" "$work/inv_proj.txt" "$work/inv_steps.txt"
echo "  one core and every core: $same files"
echo "  largest differences from cs2cs: $diff_m m (forward, both round to 1 mm), $diff_s\" (inverse)"

# In the same run: "转换计算" of a million rows in a shown window (the click
# to the repainted grid) and the import of a million-line point file.
for b in forms_bench_gauss:'BM_WindowConvert' forms_bench_grid:'BM_ImportMillionPoints'; do
    program="$build/bench/${b%%:*}"
    [ -x "$program" ] || continue
    QT_QPA_PLATFORM=offscreen "$program" --benchmark_filter="${b#*:}" 2>/dev/null |
        grep -E '^BM_' | sed 's/^/  /'
done
