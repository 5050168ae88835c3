"""Bitmap fonts: a page of glyphs drawn as SVG text and the .fnt text that
places them. A monospaced face keeps every glyph in a cell of the same size,
so the description needs no measuring: each glyph is its whole cell."""
from svgkit import doc

CHARS = [chr(c) for c in range(32, 127)]


def _escape(ch):
    return {"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"}.get(ch, ch)


def monospaced_font(face, page, size=26, fill="#5a3a1a", columns=16):
    """(page SVG, .fnt text) for the printable ASCII characters."""
    cell_w = round(size * 0.62) + 2   # DejaVu Sans Mono advances 0.602 em
    cell_h = round(size * 1.3)
    base = round(size * 1.0)
    rows = (len(CHARS) + columns - 1) // columns
    w, h = cell_w * columns, cell_h * rows
    body = ""
    lines = [f'info face="{face}" size={size} bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=0,0',
             f"common lineHeight={cell_h} base={base} scaleW={w} scaleH={h} pages=1 packed=0",
             f'page id=0 file="{page}"',
             f"chars count={len(CHARS)}"]
    for i, ch in enumerate(CHARS):
        x, y = (i % columns) * cell_w, (i // columns) * cell_h
        if ch != " ":
            body += (f'<text x="{x + cell_w / 2}" y="{y + base}" font-family="DejaVu Sans Mono" font-size="{size}" '
                     f'text-anchor="middle" fill="{fill}">{_escape(ch)}</text>')
        lines.append(f"char id={ord(ch)} x={x} y={y} width={cell_w} height={cell_h} xoffset=0 yoffset=0 "
                     f"xadvance={cell_w - 2} page=0 chnl=15")
    return doc(w, h, body), "\n".join(lines) + "\n"
