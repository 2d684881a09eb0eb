#!/usr/bin/env bash
# Times ezdxf.readfile on the drawing that bench_dxf_read reads, then runs that
# benchmark, so the two throughputs stand side by side. Measures only.
# Usage: bench/compare_ezdxf.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bench="${1:-build}/bin/bench_dxf_read"
[[ -x $bench ]] || { echo "no $bench: build the target bench_dxf_read first" >&2; exit 1; }
drawing=$(mktemp --suffix=.dxf)
trap 'rm -f "$drawing"' EXIT
"$bench" --write-drawing "$drawing"

# Debian's python3 has python3-ezdxf; the python3 first on PATH may not.
/usr/bin/python3 - "$drawing" <<'PY'
import os, sys, time
import ezdxf
path = sys.argv[1]
size = os.path.getsize(path)
times = []
for _ in range(3):
    start = time.perf_counter()
    ezdxf.readfile(path)
    times.append(time.perf_counter() - start)
best = min(times)
print(f"ezdxf.readfile: {size / 1e6:.1f} MB in {best * 1000:.0f} ms = "
      f"{size / best / 2**20:.1f} MiB/s (best of 3)")
PY
"$bench" --benchmark_filter=BM_ReadFile
