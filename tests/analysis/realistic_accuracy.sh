#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Accuracy on realistic material: a handful of files of every sort made by
# tools/make-corpus (sampled instruments, recorded drum kits, speech), measured
# by bench/analysis/corpus-table against what was rendered.
#   realistic_accuracy.sh SOURCE_DIR QUORVANE_TAG
# The corpus is made in a folder of its own under TMPDIR, so that any user
# who can read the build can run it.
# Exits 77 (skipped) where the Debian packages the corpus is made from are missing.
set -eu
src=$1
tag=$2
for tool in fluidsynth sox espeak-ng python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
for data in /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/hydrogen/data/drumkits; do
  [ -e "$data" ] || { echo "skipped: no $data"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-corpus-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$src/tools/make-corpus" --few "$work"
# A little below what the analysis reaches on these files today.
"$src/bench/analysis/corpus-table" --tag "$tag" --min-beats 72 --min-roots 90 --min-tempo 72 \
  --max-written-wrong 0 --max-unsure 25 "$work"
