#!/usr/bin/env bash
# Times limner converting the whole LibreCAD parts library (Debian librecad-data):
# --jobs 2 on cores 0 and 1 (the figure the project keeps under 5 s), and 1 and 4
# cores to see how it scales. Best of three runs each. Measures only.
# Usage: bench/convert_library.sh [BUILD_FOLDER] [OUTPUT_PARENT]
#   (default: build, and /var/tmp, a disk like a user's; /dev/shm leaves the disk out)
set -euo pipefail
cd "$(dirname "$0")/.."
limner="$(realpath "${1:-build}")/bin/limner"
library=/usr/share/librecad/library
[[ -x $limner ]] || { echo "no $limner: build first" >&2; exit 1; }
[[ -d $library ]] || { echo "no $library: apt-get install librecad-data" >&2; exit 1; }
work=$(mktemp -d "${2:-/var/tmp}/limner-library-XXXXXX")
trap 'rm -rf "$work"' EXIT
export LIMNER_REGISTRY="$work/registry.sqlite"
count=$(find "$library" -iname '*.dxf' | wc -l)

run() {  # cores jobs
  local best=0
  for _ in 1 2 3; do
    rm -rf "$work/out" && mkdir "$work/out"
    local start took
    start=$(date +%s%N)
    taskset -c "$1" "$limner" extract "$library" --out-dir "$work/out" --jobs "$2" \
      --choose symbol -q 2>"$work/said" || true
    took=$(( $(date +%s%N) - start ))
    if (( best == 0 || took < best )); then best=$took; fi
  done
  awk -v ns="$best" -v n="$count" -v cores="$1" -v jobs="$2" -v said="$(tail -1 "$work/said")" \
    'BEGIN { printf "cores %-5s --jobs %s: %6.2f s for %d drawings (%.0f drawings/s); %s\n",
             cores, jobs, ns / 1e9, n, n / (ns / 1e9), said }'
}

run 0 1
run 0,1 2
run 0-3 4
