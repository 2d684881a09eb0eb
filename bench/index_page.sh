#!/usr/bin/env bash
# The index page of the whole LibreCAD parts library (Debian librecad-data) with
# --preview pictures: the time to convert with pictures, to write the page, and, in
# headless Chromium, how long the page takes to be ready and one filter pass over
# every card (the page notes both in data-ready-ms and data-ms). Measures; asserts
# nothing.
#   bench/index_page.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
limner=$build/bin/limner
library=/usr/share/librecad/library
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIMNER_REGISTRY=$work/registry.sqlite
"$limner" register >/dev/null

seconds() { date +%s.%N; }
mkdir "$work/lib"
t0=$(seconds)
"$limner" extract "$library" --choose symbol --out-dir "$work/lib" --preview -q \
  --report "$work/lib.jsonl" 2>"$work/extract.log" || true
t1=$(seconds)
"$limner" index "$work/lib" --report "$work/lib.jsonl" 2>/dev/null
t2=$(seconds)
echo "converted with pictures: $(tail -1 "$work/extract.log") in $(echo "$t1 - $t0" | bc) s"
echo "index page: $(du -h "$work/lib/index.html" | cut -f1) written in $(echo "$t2 - $t1" | bc) s"

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync)
[[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
for query in "" "?filter=relay" "?filter=elektro%20diode" "?filter=zzz"; do
  profile=$(mktemp -d -p "$work")
  s=$(seconds)
  chromium "${flags[@]}" --user-data-dir="$profile" --dump-dom "file://$work/lib/index.html$query" \
    >"$work/dom.html" 2>/dev/null
  e=$(seconds)
  ready=$(grep -o 'data-ready-ms="[0-9.]*"' "$work/dom.html" | grep -o '[0-9.]*')
  pass=$(grep -o 'data-ms="[0-9.]*"' "$work/dom.html" | grep -o '[0-9.]*')
  shown=$(grep -o '[0-9]* of [0-9]* shown' "$work/dom.html")
  echo "page${query:+ $query}: ready after ${ready} ms, filter pass ${pass} ms, ${shown}" \
    "(chromium run $(echo "$e - $s" | bc) s)"
done
