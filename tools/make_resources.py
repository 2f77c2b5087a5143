#!/usr/bin/env python3
"""Writes the program's built-in resources into src/resources/.

The files are committed; run this only to change them:
    python3 tools/make_resources.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "resources")

# Colours of the crate drawn in both pictures (R, G, B).
OUTLINE = (52, 31, 12)
PLANK = (166, 110, 50)
PLANK_DARK = (120, 76, 32)
PLANK_LIGHT = (206, 152, 84)


def crate_colour(x, y, size):
    """Colour of the crate at (x, y) in a size x size square, or None outside it."""
    edge = max(1, size // 12)
    if x < 0 or y < 0 or x >= size or y >= size:
        return None
    if x < edge or y < edge or x >= size - edge or y >= size - edge:
        return OUTLINE
    frame = max(2, size // 6)
    inner_x, inner_y = x - frame, y - frame
    inner = size - 2 * frame
    on_frame = not (0 <= inner_x < inner and 0 <= inner_y < inner)
    if on_frame:
        return PLANK_LIGHT
    # The diagonal brace across the front.
    if abs(inner_x - (inner - 1 - inner_y)) <= max(0, size // 24):
        return PLANK_LIGHT
    if inner_x in (0, inner - 1) or inner_y in (0, inner - 1):
        return OUTLINE
    plank_height = max(2, inner // 4)
    return PLANK_DARK if inner_y % plank_height == 0 else PLANK


def placeholder_bmp(width=160, height=134):
    """A 32-bit uncompressed bitmap: a dark backdrop with a crate in the middle."""
    crate = 64
    left, top = (width - crate) // 2, (height - crate) // 2
    rows = []
    for y in range(height - 1, -1, -1):  # bitmaps are stored bottom-up
        row = bytearray()
        for x in range(width):
            colour = crate_colour(x - left, y - top, crate)
            if colour is None:
                shade = 40 + (y * 30) // height
                colour = (shade, shade + 6, shade + 14)
            r, g, b = colour
            row += bytes((b, g, r, 255))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(pixels), 3780, 3780, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def icon_image(size, palette):
    """One 4-bit icon image (header, palette, colour bits, transparency mask)."""
    index = {colour: i for i, colour in enumerate(palette)}
    colour_rows, mask_rows = [], []
    for y in range(size - 1, -1, -1):
        nibbles, mask_bits = [], []
        for x in range(size):
            colour = crate_colour(x, y, size)
            nibbles.append(0 if colour is None else index[colour])
            mask_bits.append(1 if colour is None else 0)
        row = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        colour_rows.append(row + b"\0" * (-len(row) % 4))
        mask = bytes(int("".join(map(str, mask_bits[i:i + 8])), 2) for i in range(0, size, 8))
        mask_rows.append(mask + b"\0" * (-len(mask) % 4))
    bits = b"".join(colour_rows) + b"".join(mask_rows)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(bits), 0, 0, 16, 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return info + colours + bits


def program_icon():
    palette = [(0, 0, 0), OUTLINE, PLANK, PLANK_DARK, PLANK_LIGHT] + [(0, 0, 0)] * 11
    images = [icon_image(size, palette) for size in (32, 16)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in zip((32, 16), images):
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


# Five lines joined by CR LF, closed by a NUL byte: 48 bytes.
ARENA_TEMPLATE = b'{\r\nmap "%map"\r\nlongname "%des"\r\ntype "%type"\r\n}\0'


def main():
    assert len(ARENA_TEMPLATE) == 48
    for name, data in (("PlaceholderPicture.bmp", placeholder_bmp()),
                       ("ArenaTemplate.bin", ARENA_TEMPLATE),
                       ("cratewright.ico", program_icon())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
