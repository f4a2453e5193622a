#!/usr/bin/env python3
"""Draws the application icon and writes every size the build and the installer use.

The drawing is deterministic (plain Python arithmetic, no fonts, no libraries beyond the
standard ones), so running it again reproduces the committed files byte for byte:

    python3 tools/icons/make_icons.py            # rewrite config/shell/desktop-icons/
    python3 tools/icons/make_icons.py --check    # fail if config/shell/desktop-icons/ differs

(--check compares the PNG bytes too, so it needs the same zlib as the machine that wrote them;
the raw window-icon-32.rgba does not depend on zlib.)

The 32x32 image is written twice from the same pixels: as a PNG for the desktop, and as raw
straight RGBA (window-icon-32.rgba) that the build embeds as the windows' default icon.
icon.ico holds the 32, 128 and 256 pixel PNGs for installers of systems that want that format.
"""

import pathlib
import struct
import sys
import zlib

DESIGN = 32.0  # all coordinates below are on a 32-unit grid and scale with the image

# A rounded tile whose corners are quarter superellipses (|x|^4 + |y|^4 <= 1), so they curve
# softly. The tile stops half a unit short of the right and bottom edges, which leaves the
# bottom-right pixel of the 32x32 image fully transparent.
TILE_END = 31.5
CORNER = 4.71
CORNER_POWER = 4

GOLD = (247, 196, 111)        # top-left of the background
DARK_BROWN = (70, 40, 20)     # bottom-right of the background
WHITE = (255, 255, 255)
TURQUOISE = (38, 198, 190)
COLUMN_GOLD = (250, 204, 80)

# The building, front to back is irrelevant: the parts do not overlap.
ROOF = ((15.75, 5.5), (5.5, 11.5), (26.0, 11.5))
BAND = (6.5, 11.5, 25.0, 13.5)
COLUMNS = ((8.5, 14.5, 11.5, 22.5), (14.25, 14.5, 17.25, 22.5), (20.0, 14.5, 23.0, 22.5))
BASE = (5.5, 23.0, 26.0, 26.0)

SIZES = {
    "32x32.png": 32,
    "128x128.png": 128,
    "128x128@2x.png": 256,
    "icon.png": 512,
}


def in_tile(x, y):
    if not (0.0 <= x <= TILE_END and 0.0 <= y <= TILE_END):
        return False
    cx = min(max(x, CORNER), TILE_END - CORNER)
    cy = min(max(y, CORNER), TILE_END - CORNER)
    dx = abs(x - cx) / CORNER
    dy = abs(y - cy) / CORNER
    return dx**CORNER_POWER + dy**CORNER_POWER <= 1.0


def in_rect(x, y, rect):
    x0, y0, x1, y1 = rect
    return x0 <= x < x1 and y0 <= y < y1


def in_triangle(x, y, tri):
    (ax, ay), (bx, by), (cx, cy) = tri

    def side(px, py, qx, qy):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    d1 = side(ax, ay, bx, by)
    d2 = side(bx, by, cx, cy)
    d3 = side(cx, cy, ax, ay)
    has_neg = d1 < 0 or d2 < 0 or d3 < 0
    has_pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (has_neg and has_pos)


def part_at(x, y):
    """What the design shows at a point: None (outside), 'bg', or a building colour."""
    if not in_tile(x, y):
        return None
    if in_triangle(x, y, ROOF) or in_rect(x, y, BASE):
        return WHITE
    if in_rect(x, y, BAND):
        return TURQUOISE
    for column in COLUMNS:
        if in_rect(x, y, column):
            return COLUMN_GOLD
    return "bg"


def background(px, py, size):
    # Shaded along the diagonal by pixel index, so the top-left pixel is exactly GOLD.
    t = (px + py) / (2.0 * (size - 1))
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(GOLD, DARK_BROWN))


def render(size, samples):
    scale = DESIGN / size
    pixels = bytearray()
    for py in range(size):
        for px in range(size):
            bg = background(px, py, size)
            corners = [
                part_at(px * scale, py * scale),
                part_at((px + 1) * scale, py * scale),
                part_at(px * scale, (py + 1) * scale),
                part_at((px + 1) * scale, (py + 1) * scale),
                part_at((px + 0.5) * scale, (py + 0.5) * scale),
            ]
            if size > 32 and all(c == corners[0] for c in corners):
                parts = [corners[0]]  # inside one part: no edge crosses this pixel
            else:
                parts = [
                    part_at((px + (i + 0.5) / samples) * scale, (py + (j + 0.5) / samples) * scale)
                    for j in range(samples)
                    for i in range(samples)
                ]
            covered = [bg if p == "bg" else p for p in parts if p is not None]
            if not covered:
                pixels += bytes((0, 0, 0, 0))
                continue
            n = len(covered)
            rgb = [(sum(c[k] for c in covered) + n // 2) // n for k in range(3)]
            alpha = (255 * n + len(parts) // 2) // len(parts)
            if alpha == 0:
                pixels += bytes((0, 0, 0, 0))
            else:
                pixels += bytes((*rgb, alpha))
    return bytes(pixels)


def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = size * 4
    raw = b"".join(b"\x00" + rgba[row * stride:(row + 1) * stride] for row in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def ico(images):
    """An icon file whose entries are PNG images, as (size, png bytes) pairs."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in images)


def build():
    files = {}
    for name, size in SIZES.items():
        rgba = render(size, 16 if size == 32 else 4)
        files[name] = png(size, rgba)
        if size == 32:
            assert rgba[0:4] == bytes((*GOLD, 30)), rgba[0:4]
            assert rgba[-4:] == bytes(4), rgba[-4:]
            files["window-icon-32.rgba"] = rgba
    files["icon.ico"] = ico(
        [(32, files["32x32.png"]), (128, files["128x128.png"]), (256, files["128x128@2x.png"])]
    )
    return files


def main():
    out = pathlib.Path(__file__).resolve().parents[2] / "config" / "shell" / "desktop-icons"
    check = "--check" in sys.argv[1:]
    stale = []
    for name, data in build().items():
        path = out / name
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            out.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
