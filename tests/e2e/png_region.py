#!/usr/bin/env python3
"""Checks that a region of a PNG shows a colour.

    png_region.py FILE X0 Y0 X1 Y1 RRGGBB MIN_SHARE [TOLERANCE]

The region runs from (X0, Y0) to (X1, Y1), exclusive, in pixels from the
top-left corner. A pixel shows the colour when no channel is further from it
than TOLERANCE (default 12). Exits 1, saying what it found, when fewer than
MIN_SHARE (0 to 1) of the region's pixels show it. Reads 8-bit RGB and RGBA
PNGs without interlacing, which is what the client writes.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: unsupported PNG (depth {depth}, colour {colour})")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main(argv):
    if len(argv) not in (8, 9):
        sys.exit(__doc__)
    path = argv[1]
    x0, y0, x1, y1 = (int(v) for v in argv[2:6])
    want = bytes.fromhex(argv[6])
    min_share = float(argv[7])
    tolerance = int(argv[8]) if len(argv) == 9 else 12
    width, height, channels, rows = read_png(path)
    if not (0 <= x0 < x1 <= width and 0 <= y0 < y1 <= height):
        sys.exit(f"{path}: region {x0},{y0}-{x1},{y1} is not inside {width}x{height}")
    matching = 0
    for y in range(y0, y1):
        line = rows[y]
        for x in range(x0, x1):
            pixel = line[x * channels:x * channels + 3]
            if all(abs(pixel[k] - want[k]) <= tolerance for k in range(3)):
                matching += 1
    share = matching / ((x1 - x0) * (y1 - y0))
    if share < min_share:
        sys.exit(f"{path}: {share:.3f} of {x0},{y0}-{x1},{y1} is #{argv[6]}, "
                 f"expected at least {min_share}")


if __name__ == "__main__":
    main(sys.argv)
