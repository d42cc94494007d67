#!/usr/bin/env bash
# Lays every rendered sprite out on one sheet, each at full cell size (128 px, covers 208 px wide)
# and at 64 px beside it, on a light and on a dark tile, so readability at small sizes can be
# judged at a glance. Run tools/art/render.sh first.
# Output: build/art/contact_sheet.png (not committed). Needs rsvg-convert (librsvg2-bin).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
sprites="$root/assets/sprites"
out_dir="$root/build/art"
svg="$out_dir/contact_sheet.svg"
png="$out_dir/contact_sheet.png"
mkdir -p "$out_dir"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "contact_sheet.sh: rsvg-convert not found; install the Debian package librsvg2-bin" >&2
    exit 1
fi

cols=6
cell_w=300
cell_h=176
sets=(levels categories items leagues defaults)

# Count rows first: each set starts a new row block under its title.
rows=0
for set in "${sets[@]}"; do
    [ -d "$sprites/$set" ] || continue
    n=$(find "$sprites/$set" -maxdepth 1 -name '*.png' | wc -l)
    rows=$((rows + (n + cols - 1) / cols))
done
width=$((cols * cell_w + 40))
height=$((rows * cell_h + ${#sets[@]} * 56 + 40))

xml_escape() {
    local s="$1"
    s="${s//&/&amp;}"
    s="${s//</&lt;}"
    s="${s//>/&gt;}"
    printf '%s' "$s"
}

{
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' "$width" "$height"
    printf '<rect width="100%%" height="100%%" fill="#FFFFFF"/>\n'
    y=20
    for set in "${sets[@]}"; do
        [ -d "$sprites/$set" ] || continue
        printf '<text x="20" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="26" fill="#2B2A4C">%s</text>\n' $((y + 34)) "$set"
        y=$((y + 56))
        i=0
        while IFS= read -r -d '' file; do
            name="$(basename "$file" .png)"
            data="$(base64 -w0 "$file")"
            cx=$((20 + (i % cols) * cell_w))
            cy=$((y + (i / cols) * cell_h))
            # Light tile on the left half, dark tile on the right half.
            printf '<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="#EEF0FA"/>\n' "$cx" "$cy" 222 150
            printf '<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="#2B2A4C"/>\n' $((cx + 226)) "$cy" 64 150
            case "$name" in
                default_quiz|default_journey)
                    printf '<image x="%d" y="%d" width="148" height="105" href="data:image/png;base64,%s"/>\n' $((cx + 4)) $((cy + 22)) "$data"
                    printf '<image x="%d" y="%d" width="64" height="45" href="data:image/png;base64,%s"/>\n' $((cx + 154)) $((cy + 52)) "$data"
                    ;;
                *)
                    printf '<image x="%d" y="%d" width="128" height="128" href="data:image/png;base64,%s"/>\n' $((cx + 8)) $((cy + 11)) "$data"
                    printf '<image x="%d" y="%d" width="64" height="64" href="data:image/png;base64,%s"/>\n' $((cx + 148)) $((cy + 43)) "$data"
                    ;;
            esac
            printf '<image x="%d" y="%d" width="48" height="48" href="data:image/png;base64,%s"/>\n' $((cx + 234)) $((cy + 51)) "$data"
            printf '<text x="%d" y="%d" font-family="DejaVu Sans" font-size="15" fill="#2B2A4C">%s</text>\n' $((cx + 4)) $((cy + 168)) "$(xml_escape "$name")"
            i=$((i + 1))
        done < <(find "$sprites/$set" -maxdepth 1 -name '*.png' -print0 | sort -z -V)
        y=$((y + ((i + cols - 1) / cols) * cell_h))
    done
    printf '</svg>\n'
} >"$svg"

rsvg-convert --format=png --output="$png" "$svg"
echo "contact_sheet.sh: wrote ${png#"$root"/}"
