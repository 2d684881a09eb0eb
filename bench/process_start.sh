#!/usr/bin/env bash
# Process start of limner: the median wall time of N runs of a batch extraction of an
# empty drawing and of the bundled example, and of `limner --help`; beside them, `true`
# (what any process costs here) and a program that only loads limner's system
# libraries. A batch run loads neither the window toolkit nor the picture renderer nor
# the line editor; the library count shows it stays that way.
# Then, per extraction, the durable syncs (strace), the SQL statements prepared and the
# registry transactions begun (counted by a small preloaded library; needs cc), the
# system calls and the page faults.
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
# The floor of any run: a C++ program that only loads the system libraries limner is
# built on (the C++ runtime, SQLite and ICU) and does nothing with them. What limner
# takes beyond it is its own start and its work.
if command -v c++ >/dev/null; then
  echo 'int main() { return 0; }' >"$work/floor.cpp"
  if c++ -O2 -o "$work/floor" "$work/floor.cpp" -Wl,--no-as-needed -lsqlite3 -licuuc 2>/dev/null; then
    echo "C++, SQLite and ICU loaded:     $(median "$work/floor")"
  fi
fi
echo "limner --help:                 $(median "$limner" --help)"
echo "limner extract empty --batch:  $(median "$limner" extract "$work/empty.dxf" --batch -o "$work/empty.sym")"
echo "limner extract --batch:        $(median "$limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym")"
loaded=$(LD_DEBUG=files "$limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym" 2>&1 || true)
inits=$(grep 'calling init:' <<<"$loaded" || true)
echo "libraries a batch run starts:  $(grep -c . <<<"$inits" || true), of them Qt: $(grep -c libQt6 <<<"$inits" || true), cairo/pango: $(grep -Ec 'libcairo|libpango' <<<"$inits" || true), libedit: $(grep -c libedit <<<"$inits" || true)"

# sqlite3_exec prepares each statement it runs, so both are counted. A transaction is a
# BEGIN run; a call joined to an update or a look is part of that one.
if command -v cc >/dev/null; then
  cat >"$work/count.c" <<'EOF_C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
static unsigned long prepares, transactions;
static void Report(void) {
  const char* file = getenv("COUNT_FILE");
  FILE* out = file ? fopen(file, "w") : NULL;
  if (out) fprintf(out, "%lu statements prepared, %lu registry transactions\n", prepares,
                   transactions), fclose(out);
}
const char* sqlite3_sql(void* statement);
int sqlite3_step(void* statement) {
  static int (*next)(void*);
  if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "sqlite3_step");
  const char* sql = sqlite3_sql(statement);
  if (sql && strncmp(sql, "BEGIN", 5) == 0) ++transactions;
  return next(statement);
}
__attribute__((constructor)) static void Start(void) { atexit(Report); }
int sqlite3_prepare_v2(void* db, const char* sql, int n, void** statement, const char** tail) {
  static int (*next)(void*, const char*, int, void**, const char**);
  if (!next) next = (int (*)(void*, const char*, int, void**, const char**))dlsym(RTLD_NEXT, "sqlite3_prepare_v2");
  ++prepares;
  return next(db, sql, n, statement, tail);
}
EOF_C
  cc -shared -fPIC -O2 -o "$work/count.so" "$work/count.c" -ldl
fi
counts() {
  local syncs prepares="- statements prepared"
  syncs=$(strace -f -qq -e trace=fsync,fdatasync,sync_file_range,syncfs -o "$work/trace" "$@" >/dev/null 2>&1
    grep -c 'sync' "$work/trace" || true)
  if [[ -f $work/count.so ]]; then
    COUNT_FILE=$work/count LD_PRELOAD=$work/count.so "$@" >/dev/null 2>&1 || true
    prepares=$(cat "$work/count" 2>/dev/null || echo "- statements prepared")
  fi
  # What a start costs beyond its instructions: each call and each first touch of a
  # page (a page fault) is a trip into the kernel.
  local calls faults=-
  calls=$(strace -f -qq -o "$work/calls" "$@" >/dev/null 2>&1
    grep -vc -e '+++' -e '---' "$work/calls" || true)
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f %R -o "$work/faults" "$@" >/dev/null 2>&1 || true
    faults=$(tail -n 1 "$work/faults")
  fi
  echo "$syncs durable syncs, $prepares, $calls system calls, $faults page faults"
}
if command -v strace >/dev/null; then
  echo "extract empty, per run:        $(counts "$limner" extract "$work/empty.dxf" --batch -o "$work/empty.sym")"
  echo "extract, per run:              $(counts "$limner" extract "$work/resistor.dxf" --batch -o "$work/out.sym")"
fi
