#!/usr/bin/env bash
# Writes a job of nine real parts with holes from the shared DXF corpus, six
# of each, on the example job's 3000 x 1500 steel sheets, into FOLDER:
#
#   bench/make_holes_job.sh FOLDER [CORPUS_DIR]   (default ../shared/corpus/dxf)
#
# Used to compare a run with and without nesting in holes (USE_INNER).
set -eu
out=${1:?folder}
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=${2:-$here/../shared/corpus/dxf}
mkdir -p "$out/parts" "$out/sheets"
cp "$here/examples/job/sheets/s235_3000x1500.dxf" "$out/sheets/"
printf 'S235 3000x1500, S235 3mm, 4, 1, 135, -, sheets/s235_3000x1500.dxf\r\n' > "$out/raw_panels.csv"
: > "$out/profiles.csv"
for f in voron2__250_Deck_Panel.dxf ttop__base_disk.DXF d2gp__Wiele.DXF penguin__test_part.dxf spoti__edge-cuts.dxf \
         gunmetal__plate.dxf zwerg__plate.dxf bdlc__drive_gear.dxf d2gw__Stir_1.dxf; do
  cp "$corpus/$f" "$out/parts/"
  printf '%s, S235 3mm, 6, 0, -, parts/%s\r\n' "${f%.*}" "$f" >> "$out/profiles.csv"
done
