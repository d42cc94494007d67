#!/usr/bin/env bash
# Renders every hand-written SVG under assets/art/<set>/ to assets/sprites/<set>/<name>.png.
# Each SVG declares its own pixel size (icons 256x256, covers 520x369, the white texture 4x4),
# so the PNG comes out at exactly that size.
# Needs rsvg-convert (Debian package librsvg2-bin).
# Usage: tools/art/render.sh [set ...]   (no argument: every set)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
art="$root/assets/art"
sprites="$root/assets/sprites"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "render.sh: rsvg-convert not found; install the Debian package librsvg2-bin" >&2
    exit 1
fi

if [ "$#" -gt 0 ]; then
    sets=("$@")
else
    sets=()
    for dir in "$art"/*/; do
        sets+=("$(basename "$dir")")
    done
fi

# Every colour an SVG uses must be listed in the palette, so the sets stay one family.
# shellcheck disable=SC2016 # the backquotes are literal: palette.md writes colours as `#RRGGBB`
palette="$(grep -oE '`#[0-9A-Fa-f]{6}`' "$art/palette.md" | tr -d '`' | tr 'a-f' 'A-F' | sort -u)"

count=0
for set in "${sets[@]}"; do
    if [ ! -d "$art/$set" ]; then
        echo "render.sh: no such set: $set" >&2
        exit 1
    fi
    mkdir -p "$sprites/$set"
    # Item names carry spaces ("Resposta certa"), so every path stays quoted.
    while IFS= read -r -d '' svg; do
        name="$(basename "$svg" .svg)"
        stray="$(comm -23 <(grep -oE '#[0-9A-Fa-f]{6}' "$svg" | tr 'a-f' 'A-F' | sort -u) <(printf '%s\n' "$palette") | tr '\n' ' ')"
        if [ -n "$stray" ]; then
            echo "render.sh: ${svg#"$root"/} uses colours missing from assets/art/palette.md: $stray" >&2
            exit 1
        fi
        rsvg-convert --format=png --output="$sprites/$set/$name.png" "$svg"
        count=$((count + 1))
    done < <(find "$art/$set" -maxdepth 1 -name '*.svg' -print0 | sort -z)
done

echo "render.sh: rendered $count images into ${sprites#"$root"/}/"
