#!/usr/bin/env bash
# Process start of limner: the mean wall time of N runs of a batch extraction of the
# bundled example, and of `limner --help`. A batch run never loads the window toolkit;
# this is the figure that shows it stays as cheap as it was.
# Usage: bench/process_start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIMNER_REGISTRY=$work/registry.sqlite
cp examples/resistor.dxf "$work/"
mean() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  echo "$(((end - start) / runs / 1000)) us"
}
"$build/bin/limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym" >/dev/null 2>&1 || true
echo "limner --help:                 $(mean "$build/bin/limner" --help)"
echo "limner extract --batch:        $(mean "$build/bin/limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym")"
loaded=$(LD_DEBUG=files "$build/bin/limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym" 2>&1 || true)
echo "libraries a batch run starts:  $(grep -c 'calling init:' <<<"$loaded" || true), of them Qt: $(grep 'calling init:' <<<"$loaded" | grep -c libQt6 || true)"
