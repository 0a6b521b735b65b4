#!/usr/bin/env python3
"""Draws TarnelTXT's skin sheet and icons and writes every resource file built from them.

Only the standard library is used, so the artwork can be regenerated on any machine with Python 3:
shapes are signed-distance functions, and each pixel's coverage is found by sampling it on an 8 x 8
grid. Nothing here is random, so a rerun reproduces the same bytes.

Run from anywhere:  python3 resources/make_artwork.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 8  # coverage samples per pixel along each axis


# --------------------------------------------------------------------------------------------
# Shapes: a signed distance function (negative inside) and a bounding box (x0, y0, x1, y1).
# Only the sign decides coverage; the distance matters for stroke() and grow().
# --------------------------------------------------------------------------------------------

class Shape:
    def __init__(self, sdf, bbox):
        self.sdf = sdf
        self.bbox = bbox


def box(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return Shape(sdf, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, but the sign is exact, which is all coverage needs.
    def sdf(x, y):
        return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)
    return Shape(sdf, (cx - rx, cy - ry, cx + rx, cy + ry))


def segment(ax, ay, bx, by, width):
    """A line of the given width with round caps."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-12
    half = width / 2

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - half
    return Shape(sdf, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half))


def polygon(points):
    n = len(points)

    def sdf(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / ((ex * ex + ey * ey) or 1e-12)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


def polyline(points, width):
    return union(*[segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def union(*shapes):
    def sdf(x, y):
        return min(s.sdf(x, y) for s in shapes)
    return Shape(sdf, (min(s.bbox[0] for s in shapes), min(s.bbox[1] for s in shapes),
                       max(s.bbox[2] for s in shapes), max(s.bbox[3] for s in shapes)))


def subtract(a, b):
    return Shape(lambda x, y: max(a.sdf(x, y), -b.sdf(x, y)), a.bbox)


def stroke(shape, width):
    """The band of the given width centred on the shape's outline."""
    half = width / 2
    x0, y0, x1, y1 = shape.bbox
    return Shape(lambda x, y: abs(shape.sdf(x, y)) - half, (x0 - half, y0 - half, x1 + half, y1 + half))


def grow(shape, d):
    x0, y0, x1, y1 = shape.bbox
    return Shape(lambda x, y: shape.sdf(x, y) - d, (x0 - d, y0 - d, x1 + d, y1 + d))


def translate(shape, dx, dy):
    x0, y0, x1, y1 = shape.bbox
    return Shape(lambda x, y: shape.sdf(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def arc(cx, cy, radius, width, start, end):
    """A band of the given width along a circle, from angle start to end (degrees, clockwise on
    screen, 0 pointing right), with butt ends."""
    half = width / 2
    mid = math.radians((start + end) / 2)
    span = math.radians(end - start) / 2

    def sdf(x, y):
        radial = abs(math.hypot(x - cx, y - cy) - radius) - half
        a = math.atan2(y - cy, x - cx) - mid
        a = (a + math.pi) % (2 * math.pi) - math.pi
        return max(radial, (abs(a) - span) * radius)
    r = radius + half
    return Shape(sdf, (cx - r, cy - r, cx + r, cy + r))


# --------------------------------------------------------------------------------------------
# Canvas: premultiplied RGBA floats in 0..1, composited source-over.
# --------------------------------------------------------------------------------------------

def rgba(hex_rgb, alpha=255):
    return ((hex_rgb >> 16) & 255, (hex_rgb >> 8) & 255, hex_rgb & 255, alpha)


def vertical(top, bottom, y0, y1):
    """A paint that blends from colour top at y0 to colour bottom at y1."""
    def paint(x, y):
        t = max(0.0, min(1.0, (y - y0) / ((y1 - y0) or 1)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return paint


def scale_figure(figure, dpi):
    """A 96-DPI figure in pixels at dpi, rounded to nearest with halves away from zero: the program's
    own rule (runtime/DisplayScale.h), so that the cells lie where the program looks for them."""
    product = figure * dpi
    return (product + 48) // 96 if product >= 0 else -((-product + 48) // 96)


class View:
    """Maps design coordinates (the 1x sheet's, or an icon's 32-pixel grid) onto a rectangle of
    pixels: the design rectangle (dx, dy, dw, dh) covers the pixels (px, py, pw, ph)."""

    def __init__(self, design, pixels):
        self.dx, self.dy, dw, dh = design
        self.px, self.py, pw, ph = pixels
        self.sx, self.sy = pw / dw, ph / dh

    def to_design(self, x, y):
        return self.dx + (x - self.px) / self.sx, self.dy + (y - self.py) / self.sy

    def to_pixels(self, x, y):
        return self.px + (x - self.dx) * self.sx, self.py + (y - self.dy) * self.sy


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]
        self.view = None  # None: design coordinates are pixels

    def blend(self, x, y, colour, coverage):
        r, g, b, a = colour
        a = a / 255.0 * coverage
        if a <= 0.0:
            return
        p = self.px[y * self.width + x]
        keep = 1.0 - a
        p[0] = r / 255.0 * a + p[0] * keep
        p[1] = g / 255.0 * a + p[1] * keep
        p[2] = b / 255.0 * a + p[2] * keep
        p[3] = a + p[3] * keep

    def put(self, x, y, colour):
        """Replace a pixel outright (straight 8-bit RGBA)."""
        r, g, b, a = colour
        f = a / 255.0
        self.px[y * self.width + x] = [r / 255.0 * f, g / 255.0 * f, b / 255.0 * f, f]

    def paste(self, other, left, top):
        if left + other.width > self.width or top + other.height > self.height:
            raise ValueError("picture does not fit")
        for y in range(other.height):
            for x in range(other.width):
                self.px[(top + y) * self.width + left + x] = list(other.px[y * other.width + x])

    def _pixel_box(self, bbox):
        if self.view is None:
            return bbox
        x0, y0 = self.view.to_pixels(bbox[0], bbox[1])
        x1, y1 = self.view.to_pixels(bbox[2], bbox[3])
        return x0, y0, x1, y1

    def _design_sdf(self, sdf):
        """The distance function in pixel coordinates, and the distance one pixel spans in it."""
        if self.view is None:
            return sdf, 1.0
        to_design = self.view.to_design
        return (lambda x, y: sdf(*to_design(x, y))), 1.0 / min(self.view.sx, self.view.sy)

    def _design_paint(self, paint):
        if self.view is None or not callable(paint):
            return paint
        to_design = self.view.to_design
        return lambda x, y: paint(*to_design(x, y))

    def _span(self, bbox, clip):
        bbox = self._pixel_box(bbox)
        if clip:
            clip = tuple(int(round(v)) for v in self._pixel_box(clip))
        cx0, cy0, cx1, cy1 = clip if clip else (0, 0, self.width, self.height)
        x0 = max(int(math.floor(bbox[0])) - 1, cx0, 0)
        y0 = max(int(math.floor(bbox[1])) - 1, cy0, 0)
        x1 = min(int(math.ceil(bbox[2])) + 1, cx1, self.width)
        y1 = min(int(math.ceil(bbox[3])) + 1, cy1, self.height)
        return x0, y0, x1, y1

    def fill(self, shape, paint, clip=None):
        """Fill a shape; paint is an RGBA tuple or a function of the pixel centre giving one."""
        x0, y0, x1, y1 = self._span(shape.bbox, clip)
        offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
        total = SAMPLES * SAMPLES
        sdf, unit = self._design_sdf(shape.sdf)
        paint = self._design_paint(paint)
        near = 0.75 * unit
        for y in range(y0, y1):
            for x in range(x0, x1):
                # Pixels far from the outline are wholly in or out; one sample decides them.
                centre = sdf(x + 0.5, y + 0.5)
                if centre > near:
                    continue
                if centre < -near:
                    hits = total
                else:
                    hits = 0
                    for oy in offsets:
                        for ox in offsets:
                            if sdf(x + ox, y + oy) < 0.0:
                                hits += 1
                    if not hits:
                        continue
                colour = paint(x + 0.5, y + 0.5) if callable(paint) else paint
                self.blend(x, y, colour, hits / total)

    def soft(self, shape, colour, blur):
        """A blurred fill, for shadows: opacity falls off over blur pixels across the outline."""
        x0, y0, x1, y1 = self._span((shape.bbox[0] - blur, shape.bbox[1] - blur,
                                     shape.bbox[2] + blur, shape.bbox[3] + blur), None)
        sdf, _ = self._design_sdf(shape.sdf)
        for y in range(y0, y1):
            for x in range(x0, x1):
                t = 0.5 - sdf(x + 0.5, y + 0.5) / blur
                if t > 0.0:
                    t = min(t, 1.0)
                    self.blend(x, y, colour, t * t * (3 - 2 * t))

    def rgba8(self):
        """Straight (non-premultiplied) 8-bit RGBA rows; fully transparent pixels are all zero."""
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.px[y * self.width + x]
                a8 = int(round(a * 255))
                if a8 == 0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(min(255, int(round(c / a * 255))) for c in (r, g, b))
                row.append(a8)
            rows.append(bytes(row))
        return rows


# --------------------------------------------------------------------------------------------
# The skin sheet
# --------------------------------------------------------------------------------------------

SHEET_W, SHEET_H = 205, 260
WHITE, BLACK = 0xFFFFFF, 0x000000
FACE_H = 19
FACE_ROWS = {"normal": 145, "hover": 165, "pressed": 185}
FACE_COLUMNS = [  # (x, width, glyph)
    (0, 27, "help"), (27, 27, "list"), (54, 27, "menu"), (81, 27, "minimise"),
    (108, 27, "maximise"), (135, 27, "restore"), (162, 40, "close"),
]


def even_fall(top, bottom, rows, i):
    """The alpha of row i of a run of rows falling evenly from top to bottom."""
    return int(round(top + (bottom - top) * i / (rows - 1)))


def cell_pixels(x, y, w, h, dpi):
    """A cell of the 1x sheet on the sheet drawn at dpi: its edges scaled, as the program finds them."""
    left, top = scale_figure(x, dpi), scale_figure(y, dpi)
    return left, top, scale_figure(x + w, dpi) - left, scale_figure(y + h, dpi) - top


def in_cell(c, design, dpi):
    """Points the canvas at a cell: shapes given in the 1x sheet's coordinates land in the cell's
    pixels at dpi. Returns those pixels."""
    pixels = cell_pixels(*design, dpi)
    c.view = None if dpi == 96 else View(design, pixels)
    return pixels


def draw_gloss(c, dpi):
    x0, y0, w, h = cell_pixels(0, 0, 150, 90, dpi)
    for y in range(h):
        a = even_fall(128, 0, h, y)
        for x in range(x0, x0 + w):
            c.put(x, y0 + y, rgba(WHITE, a))


def draw_status_strip(c, dpi):
    x0, y0, w, h = cell_pixels(180, 0, 20, 26, dpi)
    for y in range(h):
        a = even_fall(77, 18, h, y)
        for x in range(x0, x0 + w):
            c.put(x, y0 + y, rgba(WHITE, a))


def pad_stretched_cells(c, dpi):
    """Stretching a cell smooths across its edges with the pixels just outside it, so the columns
    beside the two cells that are stretched sideways repeat the cells' own edge columns; otherwise the
    gloss and the strip would fade out towards their right ends."""
    x0, y0, w, h = cell_pixels(0, 0, 150, 90, dpi)
    for y in range(h):
        c.put(x0 + w, y0 + y, rgba(WHITE, even_fall(128, 0, h, y)))
    x0, y0, w, h = cell_pixels(180, 0, 20, 26, dpi)
    for y in range(h):
        a = even_fall(77, 18, h, y)
        for x in [x0 - 1] + list(range(x0 + w, c.width)):
            c.put(x, y0 + y, rgba(WHITE, a))


def draw_grip(c, dpi):
    # Diagonal strokes parallel to the window's lower-right corner, each a light line with a dark
    # line beside it, so the grip reads on light and dark skins alike. Larger grips take each pixel
    # from the 1x pattern under its centre, which keeps the strokes crisp.
    x0, y0, w, h = cell_pixels(180, 26, 12, 12, dpi)
    for y in range(h):
        for x in range(w):
            d = int((x + 0.5) * 12 / w) + int((y + 0.5) * 12 / h)
            if d < 11:
                continue
            step = (d - 11) % 4
            if step == 1:
                c.put(x0 + x, y0 + y, rgba(WHITE, 210))
            elif step == 2:
                c.put(x0 + x, y0 + y, rgba(BLACK, 110))


def frame_outline(c, x0, y0):
    """The 60 x 52 frame cell's edge: a dark rounded outline and a light line just inside it.

    The window border is stretched from 5 x 5 pieces of this cell, so away from the corners every
    row and column of the edge must be the same along its length; only the corners are curved."""
    w, h = 60, 52
    clip = (x0, y0, x0 + w, y0 + h)
    outer = box(x0, y0, x0 + w, y0 + h, 3.0)
    inner = box(x0 + 1, y0 + 1, x0 + w - 1, y0 + h - 1, 2.0)
    core = box(x0 + 2, y0 + 2, x0 + w - 2, y0 + h - 2, 1.0)
    c.fill(subtract(outer, inner), rgba(BLACK, 102), clip)
    c.fill(subtract(inner, core), rgba(WHITE, 128), clip)
    return core


def draw_frames(c, dpi):
    in_cell(c, (0, 90, 60, 52), dpi)
    frame_outline(c, 0, 90)
    in_cell(c, (60, 90, 60, 52), dpi)
    core = frame_outline(c, 60, 90)
    c.fill(core, vertical(rgba(WHITE, 120), rgba(WHITE, 28), 92, 140))
    in_cell(c, (120, 90, 60, 52), dpi)
    core = frame_outline(c, 120, 90)
    c.fill(core, vertical(rgba(WHITE, 64), rgba(WHITE, 40), 92, 140))
    c.view = None


def glyph(name, cx, cy):
    """The caption-button glyph centred on (cx, cy), where cx and cy are pixel centres, so
    one-pixel lines on whole-pixel offsets from them land exactly on pixels."""
    L = cx - 0.5  # left edge of the centre pixel
    T = cy - 0.5  # top edge of the centre pixel

    def rect(dx0, dy0, dx1, dy1):  # in whole pixels from the centre pixel, inclusive
        return box(L + dx0, T + dy0, L + dx1 + 1, T + dy1 + 1)

    def frame(dx0, dy0, dx1, dy1, r=0.0):
        outer = box(L + dx0, T + dy0, L + dx1 + 1, T + dy1 + 1, r)
        return subtract(outer, box(L + dx0 + 1, T + dy0 + 1, L + dx1, T + dy1, max(r - 1, 0)))

    if name == "minimise":
        return rect(-5, 0, 5, 0)
    if name == "maximise":
        return frame(-5, -5, 5, 5)
    if name == "restore":
        front = frame(-5, -3, 3, 5)
        back = subtract(frame(-3, -5, 5, 3), rect(-5, -3, 3, 5))
        return union(front, back)
    if name == "close":
        return union(segment(cx - 4.6, cy - 4.6, cx + 4.6, cy + 4.6, 1.25),
                     segment(cx - 4.6, cy + 4.6, cx + 4.6, cy - 4.6, 1.25))
    if name == "list":
        parts = []
        for dy in (-4, 0, 4):
            parts.append(rect(-5, dy, -4, dy))
            parts.append(rect(-2, dy, 5, dy))
        return union(*parts)
    if name == "menu":
        body = frame(-6, -5, 5, 5, 1.5)
        lines = union(rect(-3, -2, 2, -2), rect(-3, 0, 2, 0), rect(-3, 2, 0, 2))
        arrow = polygon([(L + 1.5, T + 4.0), (L + 8.5, T + 4.0), (L + 5.0, T + 7.5)])
        return union(subtract(union(body, lines), grow(arrow, 1.2)), arrow)
    if name == "help":
        bubble = box(L - 6, T - 5, L + 7, T + 4, 3.0)
        tail = polygon([(L - 3.5, T + 2.5), (L + 0.5, T + 2.5), (L - 4.0, T + 7.0)])
        outline = stroke(grow(union(bubble, tail), -0.5), 1.0)
        dots = union(*[rect(dx, -1, dx, -1) for dx in (-3, 0, 3)])
        return union(outline, dots)
    raise ValueError(name)


def draw_faces(c, dpi):
    for state, top in FACE_ROWS.items():
        for x0, width, name in FACE_COLUMNS:
            px, py, pw, ph = in_cell(c, (x0, top, width, FACE_H), dpi)
            clip = (x0, top, x0 + width, top + FACE_H)
            cell = box(x0, top, x0 + width, top + FACE_H)
            if state == "normal":
                # A faint vertical separator on the left edge, brightest in the middle.
                columns = max(1, scale_figure(x0 + 1, dpi) - scale_figure(x0, dpi))
                for y in range(ph):
                    centre = (y + 0.5) * FACE_H / ph - 0.5
                    t = 1.0 - abs(centre - (FACE_H - 1) / 2) / ((FACE_H + 1) / 2)
                    for x in range(px, px + columns):
                        c.put(x, py + y, rgba(WHITE, int(round(70 * t))))
            elif name == "close":
                ground = 0xE0392D if state == "hover" else 0xA8261D
                c.fill(cell, rgba(ground, 255), clip)
            elif state == "hover":
                c.fill(cell, vertical(rgba(WHITE, 82), rgba(WHITE, 54), top, top + FACE_H), clip)
            else:
                c.fill(cell, vertical(rgba(BLACK, 40), rgba(BLACK, 28), top, top + FACE_H), clip)
            # The 27-wide faces centre on a pixel; the close face's diagonal cross needs no grid.
            shape = glyph(name, x0 + width / 2, top + 9.5)
            if state == "normal":
                # A soft dark shadow keeps the white glyph legible over pale skins.
                c.soft(translate(shape, 0, 0.8), rgba(BLACK, 45), 1.6)
            c.fill(shape, rgba(WHITE, 255), clip)
    c.view = None


def draw_sheet(dpi, pictures=()):
    """The sheet drawn at dpi (96, 144 or 192). The 1x sheet keeps, below row 205, which nothing
    draws from, a copy of the icons for reference; the larger sheets end at row 205, scaled."""
    width = scale_figure(SHEET_W, dpi)
    height = SHEET_H if dpi == 96 else scale_figure(205, dpi)
    c = Canvas(width, height)
    draw_gloss(c, dpi)
    draw_status_strip(c, dpi)
    pad_stretched_cells(c, dpi)
    draw_grip(c, dpi)
    draw_frames(c, dpi)
    draw_faces(c, dpi)
    x = 3
    for picture in pictures:
        c.paste(picture, x, 208)
        x += picture.width + 6
    return c


# --------------------------------------------------------------------------------------------
# Icons (designed on a 32-pixel grid; scale maps that grid onto the real size)
# --------------------------------------------------------------------------------------------

GREY_EDGE = 0x7D8792


def page_shapes(s, left, top, right, bottom, fold):
    body = polygon([(left * s, top * s), ((right - fold) * s, top * s), (right * s, (top + fold) * s),
                    (right * s, bottom * s), (left * s, bottom * s)])
    corner = polygon([((right - fold) * s, top * s), ((right - fold) * s, (top + fold) * s),
                      (right * s, (top + fold) * s)])
    return body, corner


def draw_page(c, s, left, top, right, bottom, fold, lines=()):
    body, corner = page_shapes(s, left, top, right, bottom, fold)
    c.soft(translate(body, 0.6 * s, 1.0 * s), rgba(BLACK, 70), 1.6 * s)
    edge = max(1.0, s)
    c.fill(grow(body, 0.5 * edge), rgba(GREY_EDGE))
    c.fill(grow(body, -0.5 * edge), vertical(rgba(WHITE), rgba(0xEEF1F5), top * s, bottom * s))
    for y, x0, x1 in lines:
        c.fill(box(x0 * s, y * s, x1 * s, (y + 1.2) * s), rgba(0xA9B3BE))
    c.fill(grow(corner, 0.5 * edge), rgba(GREY_EDGE))
    c.fill(grow(corner, -0.5 * edge), vertical(rgba(0xE9EDF2), rgba(0xCDD4DC), top * s, (top + fold) * s))


def icon_default_page(c):
    draw_page(c, 1.0, 7, 2, 25, 29.5, 7)


def icon_split_page(c):
    brown, brown_dark = 0xA35A27, 0x6E3612
    c.soft(ellipse(16, 29.3, 13, 1.8), rgba(BLACK, 80), 1.5)
    # Chimney, behind the roof.
    c.fill(box(20.5, 4.5, 25.5, 13), rgba(brown_dark))
    c.fill(box(21.5, 5.5, 24.5, 13), rgba(0xB8693A))
    # Walls.
    walls = box(6, 13, 26, 29.5)
    c.fill(walls, rgba(GREY_EDGE))
    c.fill(box(7, 14, 25, 28.5), vertical(rgba(WHITE), rgba(0xE6EAEF), 14, 28.5))
    # Door and window.
    c.fill(box(9, 18.5, 15, 28.5, 0.0), rgba(brown_dark))
    c.fill(box(10, 19.5, 14, 28.5), vertical(rgba(0xC9843F), rgba(0xA8652A), 19.5, 28.5))
    c.fill(circle(12.9, 24.2, 0.7), rgba(0xFFE08A))
    c.fill(box(17.5, 18.5, 23.5, 24.5), rgba(0x5F7388))
    c.fill(box(18.5, 19.5, 22.5, 23.5), vertical(rgba(0xBFE4FF), rgba(0x72B6EA), 19.5, 23.5))
    c.fill(union(box(20.25, 19.5, 20.75, 23.5), box(18.5, 21.25, 22.5, 21.75)), rgba(0x5F7388))
    # Roof: a thick brown chevron with eaves past the walls.
    roof_line = [(2.6, 15.4), (16, 3.6), (29.4, 15.4)]
    c.soft(translate(polyline(roof_line, 4.4), 0, 1.2), rgba(BLACK, 60), 1.2)
    c.fill(polyline(roof_line, 5.2), rgba(brown_dark))
    c.fill(polyline(roof_line, 3.4), vertical(rgba(0xCB7A3E), rgba(brown), 3, 16))
    c.fill(polyline([(4.2, 13.5), (16, 3.1), (27.8, 13.5)], 0.8), rgba(0xE3A066, 200))


def circular_arrow(c, cx, cy, radius, width, start, end, colour_top, colour_bottom):
    """One half of the ring: an arc with an arrowhead at its end (clockwise)."""
    head_angle = math.radians(end)
    tip_angle = math.radians(end + 22)
    ux, uy = math.cos(head_angle), math.sin(head_angle)
    reach = width * 1.25
    base_in = (cx + (radius - reach) * ux, cy + (radius - reach) * uy)
    base_out = (cx + (radius + reach) * ux, cy + (radius + reach) * uy)
    tip = (cx + radius * math.cos(tip_angle), cy + radius * math.sin(tip_angle))
    shape = union(arc(cx, cy, radius, width, start, end + 1), polygon([base_in, base_out, tip]))
    paint = vertical(colour_top, colour_bottom, cy - radius, cy + radius)
    c.soft(translate(shape, 0.3, 0.8), rgba(BLACK, 55), 1.2)
    c.fill(grow(shape, 0.55), rgba(0x124E97))
    c.fill(shape, paint)


def flag_quarter(fx, fy, fw, fh, u0, u1, v0, v1):
    """Part (u0..u1, v0..v1) of a flag waving along its width."""
    def wave(u):
        return -1.1 * math.sin(math.pi * u * 1.6)

    def sdf(x, y):
        u = (x - fx) / fw
        v = (y - fy - wave(u)) / fh
        return max(u0 - u, u - u1, v0 - v, v - v1) * min(fw, fh)
    return Shape(sdf, (fx + u0 * fw, fy + v0 * fh - 1.2, fx + u1 * fw, fy + v1 * fh + 1.2))


def icon_replace_page(c):
    top, bottom = rgba(0x4FB0FF), rgba(0x1C66CF)
    circular_arrow(c, 16, 16, 12.2, 3.0, 160, 300, top, bottom)
    circular_arrow(c, 16, 16, 12.2, 3.0, 340, 480, top, bottom)
    fx, fy, fw, fh = 10.6, 10.4, 11.6, 10.4
    gap = 0.06
    quarters = [
        (0.0, 0.5 - gap, 0.0, 0.5 - gap, 0xEE4B2B),
        (0.5 + gap, 1.0, 0.0, 0.5 - gap, 0x5CB531),
        (0.0, 0.5 - gap, 0.5 + gap, 1.0, 0x2C8DE6),
        (0.5 + gap, 1.0, 0.5 + gap, 1.0, 0xF6BE1F),
    ]
    whole = flag_quarter(fx, fy, fw, fh, 0, 1, 0, 1)
    c.soft(translate(whole, 0.4, 0.8), rgba(BLACK, 60), 1.2)
    for u0, u1, v0, v1, colour in quarters:
        c.fill(flag_quarter(fx, fy, fw, fh, u0, u1, v0, v1), rgba(colour))
    c.fill(segment(fx - 1.0, fy - 0.8, fx - 1.0, fy + fh + 2.4, 1.1), rgba(0x55606B))


def cube(c, cx, cy, a, top, left, right):
    """An isometric cube whose top face is centred on (cx, cy) with half-width a."""
    h = a
    top_face = polygon([(cx, cy - a / 2), (cx + a, cy), (cx, cy + a / 2), (cx - a, cy)])
    left_face = polygon([(cx - a, cy), (cx, cy + a / 2), (cx, cy + a / 2 + h), (cx - a, cy + h)])
    right_face = polygon([(cx + a, cy), (cx, cy + a / 2), (cx, cy + a / 2 + h), (cx + a, cy + h)])
    outline = polygon([(cx, cy - a / 2), (cx + a, cy), (cx + a, cy + h), (cx, cy + a / 2 + h),
                       (cx - a, cy + h), (cx - a, cy)])
    c.fill(grow(outline, 0.5), rgba(0x2B2F36, 200))
    c.fill(left_face, vertical(rgba(left[0]), rgba(left[1]), cy, cy + a / 2 + h))
    c.fill(right_face, vertical(rgba(right[0]), rgba(right[1]), cy, cy + a / 2 + h))
    c.fill(top_face, vertical(rgba(top[0]), rgba(top[1]), cy - a / 2, cy + a / 2))
    c.fill(polyline([(cx - a + 0.6, cy + 0.1), (cx, cy + a / 2), (cx + a - 0.6, cy + 0.1)], 0.7),
           rgba(WHITE, 150))
    c.fill(segment(cx, cy + a / 2 + 0.6, cx, cy + a / 2 + h - 0.4, 0.6), rgba(BLACK, 45))


def icon_skin_page(c):
    a = 7.3
    base_y = 17.2
    c.soft(ellipse(16, 28.6, 14, 1.9), rgba(BLACK, 70), 1.5)
    cube(c, 16 - a, base_y, a, (0xFF9C8C, 0xF4735F), (0xE5402F, 0xC4281B), (0xB52519, 0x8E170E))
    cube(c, 16 + a, base_y, a, (0xA6EC8E, 0x7FD866), (0x46B83C, 0x2F9728), (0x2C8E28, 0x1D6C1A))
    cube(c, 16, base_y - a, a, (0x9FD2FF, 0x6DB2FA), (0x3D8DEB, 0x2468C9), (0x2361BE, 0x164593))


def scissors(c, s, px, py):
    """Open scissors lying along the line y = py, pivot at px, blades pointing left."""
    edge = max(1.0, s)
    blades = []
    for dy in (-1, 1):
        base = (px + 3.2, py - dy * 1.9)
        tip = (px - 9.8, py + dy * 2.6)
        nx, ny = 0.45 * dy, 1.3
        blades.append(polygon([((base[0] + nx) * s, (base[1] + ny) * s),
                               ((base[0] - nx) * s, (base[1] - ny) * s), (tip[0] * s, tip[1] * s)]))
    handles = []
    for dy in (-1, 1):
        cx, cy, r = px + 6.4, py - dy * 4.0, 2.7
        ring = stroke(circle(cx * s, cy * s, r * s), max(1.0, 1.5 * s))
        arm = segment((px + 2.4) * s, (py - dy * 1.5) * s, (cx - 1.9) * s, (cy + dy * 1.6) * s, 1.8 * s)
        handles.append(union(ring, arm))
    whole = union(*(blades + handles))
    c.soft(translate(whole, 0.5 * s, 1.0 * s), rgba(BLACK, 70), 1.3 * s)
    for blade in blades:
        c.fill(grow(blade, 0.5 * edge), rgba(0x4A5560))
        c.fill(blade, vertical(rgba(0xE8EDF2), rgba(0x9AA6B2), (py - 2.5) * s, (py + 2.5) * s))
    for handle in handles:
        c.fill(grow(handle, 0.5 * edge), rgba(0x066377))
        c.fill(handle, vertical(rgba(0x45D3EC), rgba(0x0B98B4), (py - 7) * s, (py + 7) * s))
    c.fill(circle(px * s, py * s, max(0.9, 1.0 * s)), rgba(0x3A444E))


def draw_program_icon(size):
    """The program's icon: a page with a dashed cut across it and scissors at the cut."""
    c = Canvas(size, size)
    s = size / 32.0
    if size >= 24:
        lines = [(7, 8, 17), (10, 8, 19), (13, 8, 15), (20, 8, 18), (23, 8, 19), (26, 8, 16)]
    else:
        lines = [(8, 7.5, 17), (12, 7.5, 15), (22, 7.5, 18), (26, 7.5, 15)]
    draw_page(c, s, 4, 2, 23, 29.5, 6, lines)
    dash, gap = (2.0, 1.2) if size >= 24 else (2.4, 1.6)
    thickness = max(1.0, 1.2 * s)
    x = 4.6
    while x < 12.5:
        c.fill(box(x * s, 16.4 * s - thickness / 2, min(x + dash, 12.5) * s, 16.4 * s + thickness / 2),
               rgba(0x0A8CA8))
        x += dash + gap
    scissors(c, s, 20.8, 16.4)
    return c


def bottom_up_bgra(canvas):
    out = bytearray()
    for row in reversed(canvas.rgba8()):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            out += bytes((b, g, r, a))
    return bytes(out)


def and_mask(canvas):
    stride = ((canvas.width + 31) // 32) * 4
    out = bytearray()
    for row in reversed(canvas.rgba8()):
        bits = bytearray(stride)
        for x in range(canvas.width):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bits
    return bytes(out)


def ico_image(canvas):
    pixels = bottom_up_bgra(canvas)
    mask = and_mask(canvas)
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def ico_file(canvases):
    # The 256-pixel image is stored as PNG, as Windows expects of that size.
    images = [png_file(c) if c.width >= 256 else ico_image(c) for c in canvases]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        out += struct.pack("<BBBBHHII", canvas.width % 256, canvas.height % 256, 0, 0, 1, 32,
                           len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    return bytes(out)


def page_icon(draw, size=32):
    """A page icon drawn on its 32-pixel grid, at size pixels (32 at 1x, 48 at 1.5x, 64 at 2x)."""
    c = Canvas(size, size)
    if size != 32:
        c.view = View((0, 0, 32, 32), (0, 0, size, size))
    draw(c)
    c.view = None
    return c


# --------------------------------------------------------------------------------------------
# PNG
# --------------------------------------------------------------------------------------------

# The engine's sheet is a file of a fixed length, embedded in a fixed number of pieces; the PNG is
# padded to that length with a text chunk that describes the cells.
SHEET_PNG_SIZE = 16863
SHEET_PIECE_COUNT = 363


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp=4):
    """Each row with the PNG filter that gives the smallest sum of absolute values."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        candidates = []
        for kind in range(5):
            f = bytearray(len(row))
            for i, v in enumerate(row):
                left = row[i - bpp] if i >= bpp else 0
                up = previous[i]
                up_left = previous[i - bpp] if i >= bpp else 0
                pred = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
                f[i] = (v - pred) & 255
            candidates.append((sum(min(v, 256 - v) for v in f), kind, f))
        _, kind, f = min(candidates, key=lambda t: (t[0], t[1]))
        out.append(kind)
        out += f
        previous = row
    return bytes(out)


SHEET_NOTE = (
    "TarnelTXT skin sheet. Cells (x, y, width, height): gloss 0,0,150,90; status strip 180,0,20,26; "
    "resize grip 180,26,12,12; frame normal 0,90,60,52; frame hover 60,90,60,52; frame "
    "pressed 120,90,60,52; caption-button faces 19 high in rows 145 normal, 165 hover, 185 pressed, "
    "columns 0 help, 27 list, 54 main menu, 81 minimise, 108 maximise, 135 restore (27 wide) and "
    "162 close (40 wide). Regenerate with resources/make_artwork.py."
)


def png_file(canvas, exact_size=None):
    rows = canvas.rgba8()
    ihdr = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    idat = zlib.compress(filter_rows(rows), 9)
    head = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr)
    tail = png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b"")
    if exact_size is None:
        return head + tail
    keyword = b"Comment\0"
    room = exact_size - len(head) - len(tail) - 12 - len(keyword)
    note = SHEET_NOTE.encode("ascii")
    if room < len(note):
        raise SystemExit("the skin sheet no longer fits in %d bytes" % exact_size)
    text = note + b" " * (room - len(note))
    return head + png_chunk(b"tEXt", keyword + text) + tail


# --------------------------------------------------------------------------------------------
# Embedded C++ sources
# --------------------------------------------------------------------------------------------

def piece_lengths(total, count):
    """Lengths cycling through 31..63, evened out so that they add up to total."""
    lengths = [31 + (i * 13) % 33 for i in range(count)]
    i = 0
    while sum(lengths) != total:
        step = 1 if sum(lengths) < total else -1
        if 2 <= lengths[i] + step:
            lengths[i] += step
        i = (i + 7) % count
    return lengths


def c_array_body(data, indent="    "):
    lines = []
    for i in range(0, len(data), 16):
        lines.append(indent + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    return "\n".join(lines)


GENERATED = "// Generated by resources/make_artwork.py from the artwork it draws; do not edit.\n"

HEADER = GENERATED + """#pragma once
// The resource bytes built into the program: the skin sheet and the page icons, each drawn at 1x and
// at 1.5x and 2x for displays scaled by half as much again and by twice.

#include <cstddef>

struct EmbeddedPiece {
    const unsigned char* data;
    std::size_t size;
};

// The skin sheet PNG, cut into pieces that joined in order give the whole file.
extern const EmbeddedPiece kSkinSheetPieces[];
extern const std::size_t kSkinSheetPieceCount;

// The skin sheet drawn at 1.5x and 2x (PNG files): every cell where the 1x cell's edges scale to.
extern const unsigned char kSkinSheet144[%(sheet144)d];
extern const unsigned char kSkinSheet192[%(sheet192)d];

// Complete single-image .ico files, 32 x 32 at 32 bits per pixel.
extern const unsigned char kDefaultPageIcon[4286];
extern const unsigned char kSplitPageIcon[4286];
extern const unsigned char kReplacePageIcon[4286];
extern const unsigned char kSkinPageIcon[4286];

// The same icons drawn at 48 x 48 (1.5x) and 64 x 64 (2x).
%(scaled_icons)s"""


def embedded_header(sheets, scaled_icons):
    lines = "".join("extern const unsigned char %s[%d];\n" % (name, len(data)) for name, data in scaled_icons)
    return HEADER % {"sheet144": len(sheets[144]), "sheet192": len(sheets[192]), "scaled_icons": lines}


def embedded_source(sheet, sheets, icons):
    out = [GENERATED, '#include "resources/embedded/EmbeddedData.h"\n\nnamespace {\n']
    names = []
    offset = 0
    for n, length in enumerate(piece_lengths(len(sheet), SHEET_PIECE_COUNT)):
        name = "kSheetPiece%03d" % n
        names.append(name)
        out.append("\nconst unsigned char %s[] = {\n%s\n};\n" % (name, c_array_body(sheet[offset:offset + length])))
        offset += length
    out.append("\n}  // namespace\n\nconst EmbeddedPiece kSkinSheetPieces[] = {\n")
    out.extend("    {%s, sizeof %s},\n" % (name, name) for name in names)
    out.append("};\n\nconst std::size_t kSkinSheetPieceCount = sizeof kSkinSheetPieces / sizeof kSkinSheetPieces[0];\n")
    for dpi in (144, 192):
        data = sheets[dpi]
        out.append("\nconst unsigned char kSkinSheet%d[%d] = {\n%s\n};\n" % (dpi, len(data), c_array_body(data)))
    for name, data in icons:
        out.append("\nconst unsigned char %s[%d] = {\n%s\n};\n" % (name, len(data), c_array_body(data)))
    return "".join(out)


# --------------------------------------------------------------------------------------------
# Resource script and manifest
# --------------------------------------------------------------------------------------------

RESOURCE_SCRIPT = """// Generated by make_artwork.py; do not edit.
// Plain ASCII on purpose, so that the resource compiler needs no code page.

DEFAULT_ICON ICON "icons/program.ico"

1 24 "TarnelTXT.manifest"

1 VERSIONINFO
FILEVERSION 2,0,0,0
PRODUCTVERSION 2,0,0,0
FILEFLAGSMASK 0x3FL
FILEFLAGS 0x0L
FILEOS 0x40004L
FILETYPE 0x1L
FILESUBTYPE 0x0L
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "080404b0"
        BEGIN
            VALUE "FileDescription", "TarnelTXT text file splitter and replacer"
            VALUE "FileVersion", "2.0"
            VALUE "InternalName", "TarnelTXT"
            VALUE "OriginalFilename", "TarnelTXT.exe"
            VALUE "ProductName", "TarnelTXT"
            VALUE "ProductVersion", "2.0"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x0804, 1200
    END
END
"""

MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<!-- Generated by make_artwork.py; do not edit. -->
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="TarnelTXT" version="2.0.0.0" processorArchitecture="*"/>
  <description>TarnelTXT</description>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <!-- Windows 7 -->
      <supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>
      <!-- Windows 8 -->
      <supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>
      <!-- Windows 8.1 -->
      <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
      <!-- Windows 10 and 11 -->
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <!-- The program lays itself out for the DPI of the monitor it is on, and again when it is
           moved to a monitor of another scale; systems before Windows 10 1607 read dpiAware. -->
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
      <!-- Paths past 260 characters reach the file calls as they are (Windows 10 1607 on, when the
           system allows long paths); the program also gives long ones the \\\\?\\ form itself. -->
      <longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>
    </windowsSettings>
  </application>
</assembly>
"""


def write(path, data):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("ascii")
    with open(full, "wb") as f:
        f.write(data)


# The program icon's images: the sizes Windows asks for at 100 % to 200 % (caption, taskbar, Explorer).
PROGRAM_ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def main():
    icons = [
        ("kDefaultPageIcon", "default_page.ico", icon_default_page),
        ("kSplitPageIcon", "split_page.ico", icon_split_page),
        ("kReplacePageIcon", "replace_page.ico", icon_replace_page),
        ("kSkinPageIcon", "skin_page.ico", icon_skin_page),
    ]
    pictures = [page_icon(draw) for _, _, draw in icons]
    program = {size: draw_program_icon(size) for size in PROGRAM_ICON_SIZES}
    sheet = png_file(draw_sheet(96, pictures + [program[48]]), SHEET_PNG_SIZE)
    write("SkinSheet.png", sheet)
    sheets = {}
    for dpi in (144, 192):
        sheets[dpi] = png_file(draw_sheet(dpi))
        write("SkinSheet%d.png" % dpi, sheets[dpi])

    embedded = []
    scaled = []
    for (name, file_name, draw), picture in zip(icons, pictures):
        data = ico_file([picture])
        write(os.path.join("icons", file_name), data)
        embedded.append((name, data))
        for dpi, size in ((144, 48), (192, 64)):
            data = ico_file([page_icon(draw, size)])
            write(os.path.join("icons", file_name.replace(".ico", "_%d.ico" % dpi)), data)
            scaled.append(("%s%d" % (name, dpi), data))
    write(os.path.join("icons", "program.ico"), ico_file([program[size] for size in PROGRAM_ICON_SIZES]))

    write(os.path.join("embedded", "EmbeddedData.h"), embedded_header(sheets, scaled))
    write(os.path.join("embedded", "EmbeddedData.cpp"), embedded_source(sheet, sheets, embedded + scaled))
    write("TarnelTXT.rc", RESOURCE_SCRIPT)
    write("TarnelTXT.manifest", MANIFEST)


if __name__ == "__main__":
    main()
