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
# One file below what the analysis reaches on these files today (11 of 16
# beats and tempos, 12 of 12 roots, 6 of 24 files unsure: legato strings
# named at 170 that the sound cannot confirm are a guess, 85 being likelier),
# so that a value on the edge on another processor does not fail the check;
# nothing wrong may be written.
"$src/bench/analysis/corpus-table" --tag "$tag" --min-beats 62 --min-roots 90 --min-tempo 62 \
  --max-written-wrong 0 --max-unsure 30 "$work"
