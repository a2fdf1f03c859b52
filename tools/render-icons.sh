#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the launcher icon data/desktop/qob-editor.svg into the PNG sizes of
# the hicolor theme, data/icons/NxN/qob-editor.png; the editor's window icon
# is made of the same files. Run after changing the SVG and commit the PNGs.
# Needs rsvg-convert (Debian: librsvg2-bin) and optipng when present.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for size in 16 32 48 64 128 256; do
  mkdir -p "data/icons/${size}x${size}"
  out="data/icons/${size}x${size}/qob-editor.png"
  rsvg-convert --width "$size" --height "$size" --output "$out" data/desktop/qob-editor.svg
  if command -v optipng >/dev/null; then optipng -quiet -strip all "$out"; fi
done
