#!/usr/bin/env bash
# Process start of limner: the median wall time of N runs of a batch extraction of an
# empty drawing and of the bundled example, of `limner --help`, and of `true` beside
# them (what any process costs here). A batch run loads neither the window toolkit nor
# the picture renderer; the library count shows it stays that way.
# Usage: bench/process_start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIMNER_REGISTRY=$work/registry.sqlite
cp examples/resistor.dxf "$work/"
# The smallest drawing limner accepts: no entities at all.
printf '0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n' >"$work/empty.dxf"

# Timed in the shell itself ($EPOCHREALTIME), so no clock process is counted.
median() {
  local times=() i t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME
    times+=($(((${t1/./} - ${t0/./}))))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR] = $1} END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%6d us  (min %d, max %d, %d runs)\n", m, v[1], v[NR], NR }'
}
limner=$build/bin/limner
# The first run registers the command library; the timed ones find it registered.
"$limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym" >/dev/null 2>&1 || true
echo "load:                          $(uptime | sed 's/.*load average: //')"
echo "true:                          $(median /bin/true)"
echo "limner --help:                 $(median "$limner" --help)"
echo "limner extract empty --batch:  $(median "$limner" extract "$work/empty.dxf" --batch -o "$work/empty.sym")"
echo "limner extract --batch:        $(median "$limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym")"
loaded=$(LD_DEBUG=files "$limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym" 2>&1 || true)
inits=$(grep 'calling init:' <<<"$loaded" || true)
echo "libraries a batch run starts:  $(grep -c . <<<"$inits" || true), of them Qt: $(grep -c libQt6 <<<"$inits" || true), cairo/pango: $(grep -Ec 'libcairo|libpango' <<<"$inits" || true)"
