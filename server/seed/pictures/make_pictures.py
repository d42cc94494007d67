#!/usr/bin/env python3
"""Draws the catalog's pictures into server/seed/content/ from the catalog files.

One PNG per card (cards/<id>.png), sponsor (sponsors/<id>.png), sponsor
introduction (intros/<n>.png, in file order), public journey group
(journeys/<n>.png), the start-up announcement (popups/1.png), each promotion
(promotions/<n>.png, in file order) and each bot of
../bots/bots.json (its "thumbnail", bots/<n>.png). Each is an
SVG written here and rendered by rsvg-convert (Debian package librsvg2-bin)
with the DejaVu Sans font. The PNGs are committed; run this again after
changing a title or a colour in server/seed/catalog/.

Usage: server/seed/pictures/make_pictures.py
"""

import base64
import html
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

SEED = pathlib.Path(__file__).resolve().parent.parent
ROOT = SEED.parent.parent
CATALOG = SEED / "catalog"
OUT = SEED / "content"
ICONS = ROOT / "assets" / "sprites" / "categories"

INK = "#2B2A4C"
FONT = "DejaVu Sans"


def load(name):
    return json.loads((CATALOG / name).read_text(encoding="utf-8"))


def wrap(text, size, width):
    """Greedy line breaking with an average glyph width of 0.6 em."""
    per_line = max(1, int(width / (size * 0.6)))
    lines, line = [], ""
    for word in text.split():
        candidate = (line + " " + word).strip()
        if len(candidate) > per_line and line:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def text_block(lines, x, y, size, color, weight="bold", anchor="middle", leading=1.25):
    spans = []
    for i, line in enumerate(lines):
        spans.append(
            f'<text x="{x}" y="{y + i * size * leading:.0f}" font-family="{FONT}" '
            f'font-size="{size}" font-weight="{weight}" fill="{color}" '
            f'text-anchor="{anchor}">{html.escape(line)}</text>'
        )
    return "\n".join(spans)


def monogram(name):
    words = [w for w in name.split() if len(w) > 3 or w[0].isupper()]
    return (words[0][0] + words[1][0]).upper() if len(words) > 1 else name[:2].upper()


def svg(width, height, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n'
    )


def card(c, colors):
    color = "#" + colors[c["categoryId"]]
    icon = base64.b64encode((ICONS / f'{c["categoryId"]}.png').read_bytes()).decode()
    title = wrap(c["title"], 40, 420)
    body = f"""
<rect width="520" height="720" rx="36" fill="{color}"/>
<rect x="24" y="24" width="472" height="672" rx="28" fill="#FFFFFF" stroke="{INK}" stroke-width="8"/>
<image x="180" y="64" width="160" height="160" href="data:image/png;base64,{icon}"/>
{text_block(["Você sabia?"], 260, 290, 44, color)}
<rect x="140" y="318" width="240" height="8" rx="4" fill="{color}"/>
{text_block(title, 260, 400, 40, INK)}
{text_block(["Toque para ler"], 260, 660, 24, "#6B6A8C", weight="normal")}
"""
    return svg(520, 720, body)


def disc_badge(name, color, size=256):
    r = size / 2 - 10
    return f"""
<circle cx="{size / 2}" cy="{size / 2}" r="{r}" fill="#{color}" stroke="{INK}" stroke-width="8"/>
<path d="M{size * 0.16:.0f} {size * 0.36:.0f} A{r * 0.85:.0f} {r * 0.85:.0f} 0 0 1 {size * 0.36:.0f} {size * 0.14:.0f}" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="10" stroke-linecap="round"/>
{text_block([monogram(name)], size / 2, size * 0.62, size * 0.34, "#FFFFFF")}
"""


def sponsor(s):
    return svg(256, 256, disc_badge(s["name"], s["color"]))


BOT_COLORS = ["3D7DCA", "E07A2E", "2FA36B", "B04FB5", "D9453B", "1F9EA8", "C79A12", "5C6BC0"]


def bot(b, n):
    return svg(256, 256, disc_badge(b["name"], BOT_COLORS[n % len(BOT_COLORS)]))


def journey(g):
    lines = wrap(g["title"], 30, 200)
    top = 128 - (len(lines) - 1) * 19 + 10
    body = f"""
<rect x="8" y="8" width="240" height="240" rx="48" fill="#{g["color"]}" stroke="{INK}" stroke-width="8"/>
<path d="M40 210 C90 170 70 120 128 110 S190 60 214 40" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="14" stroke-linecap="round" stroke-dasharray="2 26"/>
{text_block(lines, 128, top, 30, "#FFFFFF")}
"""
    return svg(256, 256, body)


def intro(i, sponsors):
    s = next(x for x in sponsors if x["id"] == i["sponsorId"])
    name = wrap(s["name"], 44, 600)
    text = wrap(i["text"], 36, 600)
    y = 760 + len(name) * 55
    body = f"""
<rect width="720" height="1280" fill="#{s["color"]}"/>
<rect x="40" y="40" width="640" height="1200" rx="48" fill="#FFFFFF" fill-opacity="0.12"/>
<g transform="translate(210 220) scale(1.17)">{disc_badge(s["name"], s["color"])}</g>
{text_block(name, 360, 720, 44, "#FFFFFF")}
{text_block(text, 360, y + 40, 36, "#FFFFFF", weight="normal")}
{text_block(["Organização fictícia do servidor de referência"], 360, 1180, 22, "#FFFFFF", weight="normal")}
"""
    return svg(720, 1280, body)


def announcement():
    body = f"""
<rect width="600" height="800" rx="40" fill="#5B62FF"/>
<rect x="24" y="24" width="552" height="752" rx="32" fill="#FFFFFF" stroke="{INK}" stroke-width="8"/>
<circle cx="300" cy="210" r="110" fill="#FFC83D" stroke="{INK}" stroke-width="8"/>
<path d="M250 210 L288 248 L356 172" fill="none" stroke="{INK}" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>
{text_block(["Bem-vindo ao Vorn!"], 300, 400, 44, "#5B62FF")}
{text_block(wrap("Este é o servidor de referência do jogo. Veja quais dados guardamos e como pedir a exclusão da sua conta.", 30, 480), 300, 480, 30, INK, weight="normal")}
"""
    return svg(600, 800, body)


def promotion(p):
    body = f"""
<rect width="600" height="800" rx="40" fill="#EA3781"/>
<rect x="24" y="24" width="552" height="752" rx="32" fill="#FFFFFF" stroke="{INK}" stroke-width="8"/>
<g transform="translate(300 230)">
  <path d="M-120 -30 H120 V110 H-120 Z" fill="#FFC83D" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>
  <path d="M-140 -80 H140 V-30 H-140 Z" fill="#FFC83D" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>
  <path d="M-22 -80 H22 V110 H-22 Z" fill="#EA3781" stroke="{INK}" stroke-width="8"/>
  <path d="M0 -80 C-40 -150 -110 -120 -70 -84 M0 -80 C40 -150 110 -120 70 -84" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>
</g>
{text_block(["Maratona de férias"], 300, 430, 44, "#EA3781")}
{text_block(wrap("Responda perguntas todos os dias das férias e concorra a prêmios para você e sua escola.", 30, 480), 300, 500, 30, INK, weight="normal")}
{text_block(["Promoção fictícia do servidor de referência"], 300, 740, 20, "#6B6A8C", weight="normal")}
"""
    return svg(600, 800, body)


def render(svg_text, target, work):
    target.parent.mkdir(parents=True, exist_ok=True)
    source = work / (target.parent.name + "-" + target.stem + ".svg")
    source.write_text(svg_text, encoding="utf-8")
    subprocess.run(["rsvg-convert", "--format=png", f"--output={target}", str(source)], check=True)


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("make_pictures.py: rsvg-convert not found; install librsvg2-bin")
    colors = {c["id"]: c["color"] for c in load("categories.json")}
    sponsors = load("sponsors.json")
    jobs = []
    jobs += [(card(c, colors), OUT / "cards" / f'{c["id"]}.png') for c in load("cards.json")]
    jobs += [(sponsor(s), OUT / "sponsors" / f'{s["id"]}.png') for s in sponsors]
    jobs += [(journey(g), OUT / "journeys" / f"{n}.png")
             for n, g in enumerate(load("publicJourneys.json"), start=1)]
    jobs += [(intro(i, sponsors), OUT / "intros" / f"{n}.png")
             for n, i in enumerate(load("sponsorIntros.json"), start=1)]
    jobs.append((announcement(), OUT / "popups" / "1.png"))
    jobs += [(promotion(p), OUT / "promotions" / f"{n}.png")
             for n, p in enumerate(load("promotions.json"), start=1)]
    bots = json.loads((SEED / "bots" / "bots.json").read_text(encoding="utf-8"))
    jobs += [(bot(b, n), OUT / b["thumbnail"].lstrip("/")) for n, b in enumerate(bots)]
    with tempfile.TemporaryDirectory() as work:
        for svg_text, target in jobs:
            render(svg_text, target, pathlib.Path(work))
    print(f"make_pictures.py: drew {len(jobs)} pictures into {OUT.relative_to(ROOT)}/")


if __name__ == "__main__":
    main()
