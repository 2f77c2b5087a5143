#!/usr/bin/env python3
"""Reads a package with Python's own zip reader, independent of libzip, and
prints what a loader would see, as JSON: each entry's name, content hash
(null when its data is damaged), sizes, method, flags, time as stored
("YYYY-MM-DD hh:mm:ss"), external attributes and the extra-field ids of its
local and central headers."""
import hashlib
import json
import struct
import sys
import zipfile


def extra_ids(extra):
    ids = []
    while len(extra) >= 4:
        header_id, size = struct.unpack("<HH", extra[:4])
        ids.append(header_id)
        extra = extra[4 + size:]
    return ids


def local_header(raw, offset):
    raw.seek(offset)
    fields = struct.unpack("<4sHHHHHIIIHH", raw.read(30))
    name_length, extra_length = fields[9], fields[10]
    raw.seek(name_length, 1)
    return {"signature_ok": fields[0] == b"PK\x03\x04", "flag_bits": fields[2],
            "extra_ids": extra_ids(raw.read(extra_length))}


def digest(archive, info):
    try:
        return hashlib.sha256(archive.read(info)).hexdigest()
    except zipfile.BadZipFile:
        return None


def main(path):
    with open(path, "rb") as raw, zipfile.ZipFile(path) as archive:
        entries = []
        for info in archive.infolist():
            entries.append({
                "name": info.filename,
                "sha256": digest(archive, info),
                "size": info.file_size,
                "compress_size": info.compress_size,
                "compress_type": info.compress_type,
                "flag_bits": info.flag_bits,
                "date_time": "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time,
                "external_attr": info.external_attr,
                "central_extra_ids": extra_ids(info.extra),
                "local": local_header(raw, info.header_offset),
            })
        print(json.dumps({"first_bad_entry": archive.testzip(), "entries": entries}))


if __name__ == "__main__":
    main(sys.argv[1])
