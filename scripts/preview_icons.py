#!/usr/bin/env python3
"""Draws the preview toolbar's built-in bitmaps (64 x 64 RGBA PNG) into resources/images.

Plain shapes with 4 x 4 supersampling; no image library needed. Run from the repository root.
"""
import math
import os
import struct
import zlib

SIZE = 64
SUB = 4


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def _blend(self, x, y, color, coverage):
        if coverage <= 0:
            return
        r, g, b, a = self.px[y][x]
        cr, cg, cb = color
        ca = coverage
        out_a = ca + a / 255 * (1 - ca)
        if out_a == 0:
            return
        mix = lambda c, d: (c * ca + d * (a / 255) * (1 - ca)) / out_a
        self.px[y][x] = (round(mix(cr, r)), round(mix(cg, g)), round(mix(cb, b)), round(out_a * 255))

    def shape(self, inside, color, box=(0, 0, SIZE, SIZE)):
        x0, y0, x1, y1 = [int(v) for v in box]
        for y in range(max(0, y0 - 1), min(SIZE, y1 + 2)):
            for x in range(max(0, x0 - 1), min(SIZE, x1 + 2)):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                self._blend(x, y, color, hits / (SUB * SUB))

    def polygon(self, points, color):
        def inside(px, py):
            c = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                    c = not c
            return c
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    def rect(self, x0, y0, x1, y1, color, radius=0):
        def inside(px, py):
            if not (x0 <= px <= x1 and y0 <= py <= y1):
                return False
            if radius:
                cx = min(max(px, x0 + radius), x1 - radius)
                cy = min(max(py, y0 + radius), y1 - radius)
                return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
            return True
        self.shape(inside, color, (x0, y0, x1, y1))

    def ring(self, cx, cy, r_out, r_in, color):
        self.shape(lambda px, py: r_in ** 2 <= (px - cx) ** 2 + (py - cy) ** 2 <= r_out ** 2,
                   color, (cx - r_out, cy - r_out, cx + r_out, cy + r_out))

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                      (x0 - nx, y0 - ny)], color)

    def save(self, path):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)
        chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


BLUE = (38, 98, 178)
DARK = (50, 56, 66)
GREY = (150, 156, 166)
LIGHT = (236, 238, 242)
WHITE = (255, 255, 255)
RED = (196, 44, 44)


def left(c, x):
    c.polygon([(x, 32), (x + 22, 12), (x + 22, 52)], BLUE)


def right(c, x):
    c.polygon([(x + 22, 32), (x, 12), (x, 52)], BLUE)


def first():
    c = Canvas()
    c.rect(12, 12, 19, 52, BLUE, 1)
    left(c, 22)
    c.polygon([(34, 32), (52, 15), (52, 49)], BLUE)
    return c


def prev():
    c = Canvas()
    left(c, 14)
    c.polygon([(28, 32), (48, 14), (48, 50)], BLUE)
    return c


def next_():
    c = Canvas()
    c.polygon([(36, 32), (16, 14), (16, 50)], BLUE)
    right(c, 28)
    return c


def last():
    c = Canvas()
    c.polygon([(30, 32), (12, 15), (12, 49)], BLUE)
    right(c, 20)
    c.rect(45, 12, 52, 52, BLUE, 1)
    return c


def lefttop():
    c = Canvas()
    c.rect(10, 10, 54, 54, LIGHT, 3)
    c.rect(10, 10, 54, 15, GREY)
    c.rect(10, 10, 15, 54, GREY)
    c.line(48, 48, 24, 24, 6, BLUE)
    c.polygon([(18, 18), (36, 20), (20, 36)], BLUE)
    return c


def zoom():
    c = Canvas()
    c.ring(27, 27, 17, 0, (214, 230, 248))
    c.ring(27, 27, 18, 13, DARK)
    c.line(40, 40, 54, 54, 8, DARK)
    c.rect(19, 25, 35, 29, BLUE)
    c.rect(25, 19, 29, 35, BLUE)
    return c


def print_():
    c = Canvas()
    c.rect(18, 6, 46, 28, WHITE)
    c.rect(18, 6, 46, 8, GREY)
    c.rect(8, 24, 56, 46, DARK, 5)
    c.rect(48, 29, 52, 33, (96, 200, 96), 2)
    c.rect(16, 38, 48, 58, WHITE)
    for y in (44, 49, 54):
        c.rect(20, y, 44, y + 2, GREY)
    return c


def email():
    c = Canvas()
    c.rect(6, 14, 58, 50, WHITE, 3)
    c.rect(6, 14, 58, 16, GREY)
    c.line(8, 16, 32, 36, 3, GREY)
    c.line(56, 16, 32, 36, 3, GREY)
    c.line(8, 48, 26, 31, 2, GREY)
    c.line(56, 48, 38, 31, 2, GREY)
    c.rect(6, 48, 58, 50, GREY)
    c.rect(6, 14, 8, 50, GREY)
    c.rect(56, 14, 58, 50, GREY)
    return c


def exit_():
    c = Canvas()
    c.rect(10, 10, 54, 54, RED, 8)
    c.line(21, 21, 43, 43, 7, WHITE)
    c.line(43, 21, 21, 43, 7, WHITE)
    return c


def pdf():
    c = Canvas()
    c.polygon([(12, 4), (40, 4), (52, 16), (52, 60), (12, 60)], WHITE)
    c.polygon([(40, 4), (52, 16), (40, 16)], GREY)
    c.rect(12, 4, 14, 60, GREY)
    c.rect(12, 58, 52, 60, GREY)
    c.rect(50, 16, 52, 60, GREY)
    c.rect(12, 4, 40, 6, GREY)
    c.rect(6, 28, 46, 46, RED, 3)
    # "P", "D" and "F" as white strokes in the band.
    c.rect(10, 31, 13, 43, WHITE)
    c.rect(10, 31, 18, 34, WHITE)
    c.rect(10, 36, 18, 39, WHITE)
    c.rect(16, 31, 19, 39, WHITE)
    c.rect(22, 31, 25, 43, WHITE)
    c.rect(22, 31, 29, 34, WHITE)
    c.rect(22, 40, 29, 43, WHITE)
    c.rect(28, 33, 31, 41, WHITE)
    c.rect(34, 31, 37, 43, WHITE)
    c.rect(34, 31, 42, 34, WHITE)
    c.rect(34, 36, 40, 39, WHITE)
    return c


ICONS = {"FIRST": first, "PREV": prev, "NEXT": next_, "LAST": last, "LEFTTOP": lefttop,
         "ZOOM": zoom, "PRINT": print_, "EMAIL": email, "EXIT": exit_, "PDF": pdf}

if __name__ == "__main__":
    out = os.path.join("resources", "images")
    for name, draw in ICONS.items():
        draw().save(os.path.join(out, name + ".png"))
        print(name)
