#!/usr/bin/env bash
# The Gauss pipeline's outputs against those of another build, byte for byte:
# forward, inverse and zone change, on one core (taskset) and on every core,
# over the benchmark's million points, a million points over the whole
# globe with seconds of up to five decimals, the inverse of both, and the
# points of the conversion tests (with blanks, signs, empty fields and rows
# that fail, whose messages must agree too).
#
# Usage: bench/gauss_same_outputs.sh BUILD_DIR REFERENCE
#   REFERENCE: a gauss_pipeline program, or a git revision whose
#   gauss_pipeline is built first (Release, in a temporary folder).
# Without a reference (scripts/bench.sh runs every script with the build
# folder only) nothing is compared.
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR REFERENCE}"
if [ $# -lt 2 ]; then
    echo "gauss_same_outputs.sh: no reference given (usage: $0 BUILD_DIR REFERENCE), nothing compared"
    exit 0
fi
reference="$2"
pipeline="$build/bench/gauss_pipeline"
[ -x "$pipeline" ] || { echo "missing $pipeline (build with -DKARBONEL_BENCH=ON)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ ! -x "$reference" ]; then
    source="$(cd "$(dirname "$0")/.." && pwd)"
    mkdir "$work/src"
    git -C "$source" archive "$reference" | tar -x -C "$work/src"
    cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKARBONEL_BENCH=ON >/dev/null
    cmake --build "$work/build" -j4 --target gauss_pipeline >/dev/null
    reference="$work/build/bench/gauss_pipeline"
fi

# The benchmark's points (bench/gauss_vs_cs2cs.sh) and points over the globe.
awk -v n=1000000 -v bench="$work/bench.txt" -v globe="$work/globe.txt" 'BEGIN {
    srand(1);
    for (i = 1; i <= n; i++) {
        bd = 20 + int(rand() * 30); bm = int(rand() * 60); bs = int(rand() * 60000);
        ld = 114 + int(rand() * 6); lm = int(rand() * 60); ls = int(rand() * 60000);
        printf "P%d,%d.%02d%05d,%d.%02d%05d\r\n", i, bd, bm, bs, ld, lm, ls > bench;
    }
    srand(2);
    for (i = 1; i <= n; i++) {
        sign = rand() < 0.5 ? "-" : "";
        bd = int(rand() * 89); bm = int(rand() * 60); bs = int(rand() * 6000000);
        ld = 114 + int(rand() * 6); lm = int(rand() * 60); ls = int(rand() * 6000000);
        printf "G%d,%s%d.%02d%07d,%d.%02d%07d\r\n", i, sign, bd, bm, bs, ld, lm, ls > globe;
    }
}'
# The conversion tests' points, as the windows' grids hold them.
printf '%s\r\n' "P1,33.3026,116.1530" "P2,33.3026,117" ",," ",0, 0.0000 " "A,45.0000,118.3000" \
    "C,-20.1545,115.4510" "E,0,117" "F,-0,117" "H,89.5959999,117.0001" "I,1e1,1.17e2" \
    "J, 33.3026 ,116.1530  " "K,33.30260000000000001,116.15300000000000001" "L,-0.0000001,116" \
    >"$work/tests.txt"
printf '%s\r\n' "A,3709315.591,431086.256" "B,3709315.591,39431086.256" "C,2000000.000,38400000.000" \
    "D,0,500000" "E,-3709315.591,568913.744" ",," "F,1e6,5e5" "G, 4985032.291 ,617523.104" \
    >"$work/tests_plane.txt"
printf '%s\r\n' "A,33.3026,116.1530" "B,33.3026,116,1530" "C,33.3026,116.1530" >"$work/bad.txt"
printf '%s\r\n' "A,3709315.591,431086.256" "B,x,431086.256" >"$work/bad_plane.txt"

zone=(--a 6378245 --b 6356863.0187730473 --meridian 117 --yconst 500000)
change=("${zone[@]}" --meridian2 120 --yconst2 500000)
"$reference" forward "${zone[@]}" "$work/bench.txt" "$work/bench_plane.txt" 2>/dev/null
"$reference" forward "${zone[@]}" "$work/globe.txt" "$work/globe_plane.txt" 2>/dev/null

cores=$(nproc)
failed=0
compare() { # kind options... -- input
    local kind="$1" input="${*: -1}" name
    local options=("${@:2:$#-3}")
    name="$kind.$(basename "$input" .txt)"
    for setting in one all; do
        local run=()
        [ "$setting" = one ] && run=(taskset -c $((cores - 1)))
        rm -f "$work/$name.ref" "$work/$name.new"
        local ref_rc=0 new_rc=0
        "${run[@]}" "$reference" "$kind" "${options[@]}" "$input" "$work/$name.ref" \
            2>"$work/$name.ref.err" || ref_rc=$?
        "${run[@]}" "$pipeline" "$kind" "${options[@]}" "$input" "$work/$name.new" \
            2>"$work/$name.new.err" || new_rc=$?
        local verdict=same
        if [ "$ref_rc" != "$new_rc" ]; then
            verdict="DIFFERENT exit status ($ref_rc, $new_rc)"
        elif [ "$ref_rc" != 0 ]; then
            cmp -s "$work/$name.ref.err" "$work/$name.new.err" ||
                verdict="DIFFERENT message: $(cat "$work/$name.new.err")"
        elif ! cmp -s "$work/$name.ref" "$work/$name.new"; then
            verdict="DIFFERENT from $(cmp "$work/$name.ref" "$work/$name.new" |
                sed 's/.*differ: //' || true)"
        fi
        [ "$verdict" = same ] || failed=1
        printf '  %-28s %-10s %s (%s lines)\n' "$name" "$setting" "$verdict" \
            "$(wc -l <"$input")"
    done
}
echo "gauss_pipeline against $2:"
for input in bench globe tests bad; do
    compare forward "${zone[@]}" -- "$work/$input.txt"
done
for input in bench_plane globe_plane tests_plane bad_plane; do
    compare inverse "${zone[@]}" -- "$work/$input.txt"
    compare zonechange "${change[@]}" -- "$work/$input.txt"
done
if [ "$failed" != 0 ]; then
    echo "outputs DIFFER" >&2
    exit 1
fi
echo "all outputs byte-identical"
