#!/usr/bin/env python3
"""Writes the two tracking cursors as Windows .cur files (32x32, 1 bit per pixel, hot spot 16,16).

cursor1.cur: a crosshair of four black arms, each outlined in white, around an open centre.
cursor2.cur: fully transparent.

Run once from anywhere; the .cur files are committed and embedded into the plug-in at build time.
"""
import os
import struct

SIZE = 32
HOT = 16          # hot spot, both axes
GAP = 4           # arms start this many pixels from the hot spot (open centre)
REACH = 14        # and end this many pixels from it

TRANSPARENT, BLACK, WHITE = 0, 1, 2


def crosshair():
    img = [[TRANSPARENT] * SIZE for _ in range(SIZE)]
    black = set()
    for d in range(GAP, REACH + 1):
        black.update({(HOT, HOT - d), (HOT, HOT + d), (HOT - d, HOT), (HOT + d, HOT)})
    for x, y in black:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                nx, ny = x + dx, y + dy
                if 0 <= nx < SIZE and 0 <= ny < SIZE and (nx, ny) not in black:
                    img[ny][nx] = WHITE
    for x, y in black:
        img[y][x] = BLACK
    return img


def transparent():
    return [[TRANSPARENT] * SIZE for _ in range(SIZE)]


def mask_rows(img, bit_of):
    """Bottom-up rows of 1-bit pixels, most significant bit first, each row padded to 4 bytes."""
    stride = ((SIZE + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(SIZE)):
        row = bytearray(stride)
        for x in range(SIZE):
            if bit_of(img[y][x]):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def cur_file(img):
    # XOR bit selects the palette colour (0 black, 1 white); AND bit 1 lets the screen through.
    xor = mask_rows(img, lambda p: p == WHITE)
    and_ = mask_rows(img, lambda p: p == TRANSPARENT)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    image = header + palette + xor + and_
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 2, 0, HOT, HOT, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, img in (('cursor1.cur', crosshair()), ('cursor2.cur', transparent())):
        with open(os.path.join(here, name), 'wb') as f:
            f.write(cur_file(img))


if __name__ == '__main__':
    main()
