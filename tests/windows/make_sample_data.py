#!/usr/bin/env python3
"""Writes a mapper's data folder whose map uses custom files of every kind the
packer finds (a shader script and its images, a texture, a sky box, a sound,
music), with bytes that a reader in text mode would change: CRLF, 0x1A, NUL.
The pictures and the sound are ones the game's loaders read, the traps in
their pixels, samples or comments.
Usage: make_sample_data.py FOLDER"""
import os
import struct
import sys

TEXT_MODE_TRAPS = b"\r\n\x1a\x00\r\x1a\n" * 64
FIXED_TIME = 1_700_000_000


def name_field(name):
    return name.encode().ljust(64, b"\0")[:64]


def compiled_map(shaders, entities):
    lumps = [b""] * 17
    lumps[0] = entities.encode() + b"\0"
    lumps[1] = b"".join(name_field(s) + struct.pack("<ii", 0, 1) for s in shaders)
    lumps[13] = b"".join(struct.pack("<i", k) + b"\x7f" * 100 for k in range(len(shaders)))
    header = bytearray(b"IBSP" + struct.pack("<i", 46) + b"\0" * (8 * 17))
    body = b""
    for lump in range(17):
        struct.pack_into("<ii", header, 8 + 8 * lump, len(header) + len(body), len(lumps[lump]))
        body += lumps[lump]
    return bytes(header) + body + TEXT_MODE_TRAPS * 200


def tga(image_id):
    """A true-colour TGA of 8 x 8 pixels, 24 bits each, the traps for pixels."""
    return bytes([len(image_id), 0, 2]) + bytes(9) + struct.pack("<HHBB", 8, 8, 24, 0) + image_id + TEXT_MODE_TRAPS


def jpeg_with_traps(sample, traps):
    """A sample JPEG beside this script, the traps in a comment segment after its start."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), sample), "rb") as file:
        picture = file.read()
    return picture[:2] + b"\xff\xfe" + struct.pack(">H", len(traps) + 2) + traps + picture[2:]


def wav():
    """PCM in mono, 16 bits a sample, the traps for samples."""
    fmt = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(TEXT_MODE_TRAPS))
    return b"RIFF" + struct.pack("<I", 4 + len(chunks) + len(TEXT_MODE_TRAPS)) + b"WAVE" + chunks + TEXT_MODE_TRAPS


def write(folder, name, data):
    path = os.path.join(folder, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)
    os.utime(path, (FIXED_TIME, FIXED_TIME))


def main(folder):
    entities = (
        '{\n"classname" "worldspawn"\n"music" "music/same/track"\n}\n'
        '{\n"classname" "target_speaker"\n"noise" "sound/same/hum.wav"\n}\n'
    )
    write(folder, "maps/same_bytes.bsp", compiled_map(["textures/same/wall", "textures/same/floor",
                                                       "textures/same/sky"], entities))
    write(folder, "scripts/same.shader", (
        "textures/same/wall\r\n{\r\n\t{\r\n\t\tmap textures/same/wall_glow.tga\r\n\t}\r\n}\r\n"
        "textures/same/sky\n{\n\tskyParms env/same/sky - -\n\tsurfaceparm sky\n}\n").encode())
    write(folder, "textures/same/wall_glow.tga", tga(b""))
    write(folder, "textures/same/floor.jpg", jpeg_with_traps("texture.jpg", TEXT_MODE_TRAPS))
    for side in ("rt", "bk", "lf", "ft", "up", "dn"):
        write(folder, f"env/same/sky_{side}.tga", tga(side.encode()))
    write(folder, "sound/same/hum.wav", wav())
    write(folder, "music/same/track.ogg", b"OggS" + TEXT_MODE_TRAPS)
    write(folder, "levelshot.jpg", jpeg_with_traps("levelshot.jpg", TEXT_MODE_TRAPS * 3))
    # A package the check reads as damaged: its end record points past the file.
    write(folder, "broken/broken.pk3", b"PK\x05\x06" + b"\0" * 6 + struct.pack("<HII", 1, 46, 999) + b"\0\0")


if __name__ == "__main__":
    main(sys.argv[1])
