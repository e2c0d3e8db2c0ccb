#!/usr/bin/env bash
# A million points through the Gauss forward projection: the file pipeline of
# the Gauss windows (import, convert, save) against PROJ's cs2cs on the same
# points and the same projection (Krassovsky, central meridian 117, scale 1,
# false easting 500000), both timed in this run.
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

# The machine may be shared: each side runs three times, alternating, and
# the best run counts.
runs=3
for ((i = 0; i < runs; i++)); do
    timed "$pipeline" forward --a 6378245 --b 6356863.0187730473 --meridian 117 --yconst 500000 \
        "$work/points.txt" "$work/plane.txt" >>"$work/ours.txt"
    timed bash -c 'cs2cs -f %.3f +proj=longlat +ellps=krass +to +proj=tmerc +lon_0=117 +k=1 \
        +x_0=500000 +ellps=krass <"$1" >"$2"' cs2cs "$work/lonlat.txt" "$work/cs2cs.txt" \
        >>"$work/proj.txt"
done
best() { sort -n -k1,1 "$1" | head -1; }
"$pipeline" forward --a 6378245 --b 6356863.0187730473 --meridian 117 --yconst 500000 \
    "$work/points.txt" "$work/plane.txt" 2>"$work/steps.txt"

# Both agree (cs2cs writes easting, northing): the largest difference in metres.
diff_m=$(paste -d' ' <(tr ',\r' '  ' <"$work/plane.txt") "$work/cs2cs.txt" | awk '
    { dx = $2 - $5; dy = $3 - $4; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy;
      if (dx > m) m = dx; if (dy > m) m = dy }
    END { printf "%.3f", m }')

read -r ours_wall ours_cpu <<<"$(best "$work/ours.txt")"
read -r proj_wall proj_cpu <<<"$(best "$work/proj.txt")"
awk -v pw="$ours_wall" -v pc="$ours_cpu" -v qw="$proj_wall" -v qc="$proj_cpu" -v n="$points" \
    -v d="$diff_m" -v steps="$(cat "$work/steps.txt")" 'BEGIN {
    printf "Gauss forward, %d points, import + convert + save (best of 3; wall s, CPU s):\n", n;
    printf "  gauss_pipeline  %.3f  %.3f   (steps of one more run: %s)\n", pw, pc, steps;
    printf "  cs2cs           %.3f  %.3f\n", qw, qc;
    printf "  ratio cs2cs / gauss_pipeline: wall %.2f, CPU %.2f (goal: at least 3)\n", qw / pw, qc / pc;
    printf "  largest difference of the coordinates: %s m (both round to 1 mm)\n", d;
}'
