#!/usr/bin/env python3
"""Draws the dove of the demo installation's clipart: dark grey line art on a transparent
ground, written as an RGBA PNG with the standard library only, so the picture can be made again
from this file alone:

    python3 samples/qorhost/makeclipart/dove.py samples/qorhost/install/clipart/Dove.png
"""
import math
import os
import struct
import sys
import zlib

SIZE = 512
STROKE = 9.0                 # line width in pixels
INK = (58, 58, 58)           # dark grey

# The drawing, in a 512 x 512 box, y downwards: each stroke is a start point followed by cubic
# Bezier segments (two control points and an end point each).
STROKES = [
    # crown and nape, from the beak over the head into the wing's front edge
    [(414, 170), (404, 146), (370, 136), (352, 154), (340, 168), (336, 186), (338, 204)],
    # beak
    [(414, 170), (428, 174), (440, 178), (452, 184), (440, 188), (426, 190), (414, 194)],
    # throat, breast and belly to the tail
    [(414, 194), (416, 228), (396, 276), (344, 304), (294, 330), (236, 330), (190, 318)],
    # wing: front edge up to the first feather's tip
    [(338, 204), (334, 134), (300, 76), (238, 40)],
    # its four long feathers, tip by tip, and back along the body
    [(238, 40), (252, 66), (258, 92), (252, 112)],
    [(252, 112), (236, 92), (210, 76), (176, 66)],
    [(176, 66), (196, 96), (212, 126), (216, 148)],
    [(216, 148), (196, 130), (164, 116), (128, 112)],
    [(128, 112), (150, 140), (176, 168), (196, 184)],
    [(196, 184), (172, 178), (140, 174), (110, 178)],
    [(110, 178), (150, 216), (200, 248), (262, 256)],
    # back, from under the wing to the tail
    [(262, 256), (230, 268), (204, 282), (180, 292)],
    # tail: a fan of three feathers
    [(180, 292), (146, 290), (110, 286), (76, 284)],
    [(76, 284), (94, 300), (106, 312), (112, 320)],
    [(112, 320), (92, 324), (72, 332), (52, 344)],
    [(52, 344), (84, 348), (110, 346), (132, 340)],
    [(132, 340), (118, 354), (106, 368), (98, 384)],
    [(98, 384), (134, 364), (164, 340), (190, 318)],
    # olive twig held in the beak, with three leaves
    [(446, 186), (466, 204), (480, 226), (486, 256)],
    [(466, 204), (484, 186), (500, 184), (510, 190)],
    [(510, 190), (500, 204), (484, 210), (466, 204)],
    [(480, 228), (462, 230), (448, 244), (446, 262)],
    [(446, 262), (464, 258), (478, 246), (480, 228)],
    [(486, 256), (500, 262), (506, 276), (504, 292)],
    [(504, 292), (490, 284), (484, 270), (486, 256)],
]
EYE = ((382, 164), 8.0)      # centre and radius of the filled eye
# The drawing's middle and the scale that put it in the middle of the picture with a margin.
MIDDLE = (280, 212)
SCALE = 0.92


def bezier_points(p0, p1, p2, p3, steps=24):
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        yield (u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
               u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1])


def placed(point):
    return ((point[0] - MIDDLE[0]) * SCALE + SIZE / 2, (point[1] - MIDDLE[1]) * SCALE + SIZE / 2)


def polyline(stroke):
    stroke = [placed(point) for point in stroke]
    points = [stroke[0]]
    for i in range(1, len(stroke) - 2, 3):
        points.extend(list(bezier_points(points[-1], stroke[i], stroke[i + 1], stroke[i + 2]))[1:])
    return points


def distance_to_segment(px, py, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - a[0]) * dx + (py - a[1]) * dy) / length2))
    return math.hypot(px - a[0] - t * dx, py - a[1] - t * dy)


def draw(coverage):
    """Ink of each pixel, 0 to 1: a round-capped line of STROKE width along every stroke, its
    edge smoothed over one pixel."""
    half = STROKE / 2
    reach = int(math.ceil(half + 1))
    for stroke in STROKES:
        points = polyline(stroke)
        for a, b in zip(points, points[1:]):
            x0, x1 = int(min(a[0], b[0])) - reach, int(max(a[0], b[0])) + reach
            y0, y1 = int(min(a[1], b[1])) - reach, int(max(a[1], b[1])) + reach
            for y in range(max(0, y0), min(SIZE, y1 + 1)):
                row = coverage[y]
                for x in range(max(0, x0), min(SIZE, x1 + 1)):
                    ink = half + 0.5 - distance_to_segment(x + 0.5, y + 0.5, a, b)
                    if ink > row[x]:
                        row[x] = min(1.0, ink)
    centre, radius = EYE
    (cx, cy), radius = placed(centre), radius * SCALE
    for y in range(int(cy - radius - 1), int(cy + radius + 2)):
        for x in range(int(cx - radius - 1), int(cx + radius + 2)):
            ink = radius + 0.5 - math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            coverage[y][x] = max(coverage[y][x], min(1.0, ink))


def png(coverage):
    raw = bytearray()
    for row in coverage:
        raw.append(0)   # no filter
        for ink in row:
            raw.extend((*INK, int(round(max(0.0, ink) * 255))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)   # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: dove.py <output.png>")
    coverage = [[0.0] * SIZE for _ in range(SIZE)]
    draw(coverage)
    # written whole or not at all
    with open(sys.argv[1] + ".part", "wb") as out:
        out.write(png(coverage))
    os.replace(sys.argv[1] + ".part", sys.argv[1])


if __name__ == "__main__":
    main()
