#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus into corpus/<target>/.

Small inputs of each kind the readers meet, and of the kinds that found faults
before: cut streams, stored and fixed blocks, streams with no final block,
hostile lump tables, huge counts, quotes and braces never closed, archives
whose end records, directories and local headers disagree.
Run it again after changing it, and commit what it writes.
"""
import pathlib
import random
import shutil
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent


def write(target, files):
    folder = HERE / "corpus" / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name, data in files.items():
        (folder / name).write_bytes(data)


def text(size, seed):
    dice = random.Random(seed)
    out = b""
    while len(out) < size:
        out += b"textures/base_wall/metal%d %d\n" % (dice.randrange(97), dice.randrange(4096))
    return out[:size]


def records(size, seed):
    dice = random.Random(seed)
    out = b""
    while len(out) < size:
        grid = dice.randrange(100) >= 6
        out += b"".join(struct.pack("<I", dice.randrange(1024) * 8 if grid else dice.getrandbits(32)) for _ in range(11))
    return out[:size]


def noise(size, seed):
    return random.Random(seed).randbytes(size)


def raw_deflate(data, level=6, strategy=zlib.Z_DEFAULT_STRATEGY, zdict=None, flush_every=None):
    kwargs = {"zdict": zdict} if zdict else {}
    compressor = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy, **kwargs)
    out = b""
    step = flush_every or len(data) or 1
    for at in range(0, len(data), step):
        out += compressor.compress(data[at:at + step])
        if flush_every:
            out += compressor.flush(zlib.Z_FULL_FLUSH)
    return out + compressor.flush()


def deflate_parts():
    # The first byte picks the level (1 + b % 12) and re-blocking (b // 12 % 2),
    # the second the number of units (1 + b % 8).
    def seed(level, reblock, parts, data):
        return bytes([level - 1 + 12 * reblock, parts - 1]) + data

    mixed = text(6000, 4) + noise(3000, 5) + text(6000, 6)
    return {
        "text_level1_two_parts": seed(1, 0, 2, text(16000, 1)),
        "text_level12_seven_parts": seed(12, 0, 7, text(16000, 3)),
        "records_reblocked_two_parts": seed(10, 1, 2, records(20000, 18)),
        "records_reblocked_one_part": seed(1, 1, 1, records(20000, 19)),
        "noise_between_text_four_parts": seed(6, 0, 4, mixed),
        "noise_between_text_reblocked": seed(11, 1, 3, mixed),
        "noise_first_part_does_not_shrink": seed(6, 1, 4, noise(4000, 8) + text(12000, 9)),
        "noise_only": seed(9, 1, 3, noise(5000, 10)),
        "high_bytes_fixed_codes": seed(12, 1, 2, bytes(144 + b % 112 for b in noise(8000, 2))),
        "repeats": seed(1, 1, 8, b"ab" * 5000),
        "two_bytes": seed(1, 0, 8, b"aa"),
    }


def canonical_codes(lengths):
    """Each symbol's code and its length, as deflate assigns them."""
    codes, code = {}, 0
    for length in range(1, 16):
        for symbol, symbol_length in enumerate(lengths):
            if symbol_length == length:
                codes[symbol] = (code, length)
                code += 1
        code <<= 1
    return codes


CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]


def dynamic_block(literals, distances, code_lengths, symbols):
    """A final dynamic block with the code lengths given as they are, written
    without runs, then the literal/length symbols given."""
    bits = []

    def put(value, count):  # fields go low bit first
        bits.extend(value >> k & 1 for k in range(count))

    def put_code(code):  # codes go high bit first
        value, length = code
        bits.extend(value >> k & 1 for k in reversed(range(length)))

    put(1, 1)
    put(2, 2)
    put(len(literals) - 257, 5)
    put(len(distances) - 1, 5)
    put(19 - 4, 4)
    for symbol in CODE_LENGTH_ORDER:
        put(code_lengths.get(symbol, 0), 3)
    length_codes = canonical_codes([code_lengths.get(symbol, 0) for symbol in range(19)])
    for length in literals + distances:
        put_code(length_codes[length])
    literal_codes = canonical_codes(literals)
    for symbol in symbols:
        put_code(literal_codes[symbol])
    bits += [0] * (-len(bits) % 8)
    return bytes(sum(bits[at + k] << k for k in range(8)) for at in range(0, len(bits), 8))


def literal_lengths(lengths):
    return [lengths.get(symbol, 0) for symbol in range(257)]


def deflate_stream():
    body = text(20000, 11)
    dynamic = raw_deflate(body, 9)
    letters = bytes(ord("a") + b % 16 for b in noise(30000, 24))
    letter_stream = raw_deflate(letters, 1)
    return {
        "dynamic": dynamic,
        "dynamic_then_another_stream": dynamic + raw_deflate(text(3000, 12), 9),
        "fixed": raw_deflate(text(3000, 13), 6, zlib.Z_FIXED),
        "stored": raw_deflate(noise(3000, 14), 0),
        "stored_then_fixed_then_dynamic": raw_deflate(noise(1000, 16), 0, flush_every=500)[:-5]
        + raw_deflate(b"abc" * 100, 6, zlib.Z_FIXED),
        "many_blocks": raw_deflate(records(30000, 22), 6, flush_every=3000),
        "cut_short": dynamic[:-40],
        "cut_where_zeros_decode": letter_stream[:2000],
        "no_final_block": b"\x00\x00\x00\xff\xff",
        "no_final_block_after_codes": raw_deflate(body, 6, flush_every=10000)[:-2],
        "block_type_3": b"\x07",
        "stored_length_complement_disagrees": b"\x01\x05\x00\x00\x00",
        "stored_longer_than_data": b"\x01\x05\x00\xfa\xffabc",
        # A dynamic block whose code-length code gives each of its 19 symbols one bit.
        "code_lengths_no_prefix_code": b"\x05\xe0\x93\x24\x49\x92\x24\x49\x92\x00\x00\x00",
        # Codes that leave part of their space unused, which inflaters refuse
        # unless the code is one lone bit.
        "incomplete_literal_code": dynamic_block(literal_lengths({97: 2, 256: 2}), [1], {0: 1, 1: 2, 2: 2}, [97, 256]),
        "incomplete_distance_code": dynamic_block(literal_lengths({97: 1, 256: 1}), [2, 2], {0: 1, 1: 2, 2: 2},
                                                  [97, 256]),
        "incomplete_code_length_code": dynamic_block(literal_lengths({97: 1, 256: 1}), [1], {0: 1, 1: 2}, [97, 256]),
        "lone_distance_code": dynamic_block(literal_lengths({97: 1, 256: 1}), [1], {0: 1, 1: 2, 2: 2}, [97, 97, 256]),
        "distance_before_start": raw_deflate(body[:2000], 9, zdict=body[:2000]),
        "empty": b"",
        "empty_final_fixed_block": b"\x03\x00",
    }


IBSP = (b"IBSP", 46, 17, 104)
RBSP = (b"RBSP", 1, 18, 148)


def name_record(name, flags=0):
    return name.ljust(64, b"\0")[:64] + struct.pack("<ii", flags, 0)


def surface(flavour, shader):
    return struct.pack("<i", shader).ljust(flavour[3], b"\0")


def compiled_map(flavour=IBSP, entities=b'{\n"classname" "worldspawn"\n}\n\0', shaders=None, fogs=None,
                 surfaces=None, places=None):
    ident, version, lump_count, _ = flavour
    shaders = shaders if shaders is not None else [name_record(b"textures/base/wall", 0), name_record(b"noshader", 0x80)]
    fogs = fogs if fogs is not None else [name_record(b"textures/fog/mist")]
    surfaces = surfaces if surfaces is not None else [surface(flavour, 0), surface(flavour, 1)]
    lumps = {0: entities, 1: b"".join(shaders), 12: b"".join(fogs), 13: b"".join(surfaces)}
    at = 8 + 8 * lump_count
    table, body = [], b""
    for lump in range(lump_count):
        data = lumps.get(lump, b"")
        table.append((at + len(body), len(data)))
        body += data
    for lump, place in (places or {}).items():
        table[lump] = place
    header = ident + struct.pack("<i", version) + b"".join(struct.pack("<ii", *place) for place in table)
    return header + body


def compiled_maps():
    good = compiled_map()
    return {
        "ibsp": good,
        "ibsp_version_47": b"IBSP" + struct.pack("<i", 47) + good[8:],
        "rbsp": compiled_map(RBSP),
        "fbsp": compiled_map((b"FBSP", 1, 18, 148)),
        "empty": b"",
        "ident_only": b"IBSP",
        "header_cut_short": good[:100],
        "lumps_cut_short": good[:-30],
        "unknown_ident": b"PK\x03\x04" + good[4:],
        "unknown_version": b"IBSP" + struct.pack("<i", 45) + good[8:],
        "lump_past_the_end": compiled_map(places={1: (len(good) - 10, 144)}),
        "lump_at_negative_offset": compiled_map(places={13: (-104, 208)}),
        "lump_of_negative_length": compiled_map(places={0: (144, -1)}),
        "huge_lump_counts": compiled_map(places={1: (0x7FFFFFF0, 0x7FFFFFF0), 13: (8, 0x7FFFFFFF)}),
        "empty_lump_anywhere": compiled_map(places={12: (-1000, 0)}),
        "lumps_overlapping_the_header": compiled_map(places={1: (0, 144), 13: (0, 104)}),
        "shader_lump_not_whole_records": compiled_map(shaders=[name_record(b"a")[:-1]]),
        "name_filling_its_field": compiled_map(shaders=[b"x" * 64 + b"\0" * 8]),
        "surface_shader_negative": compiled_map(surfaces=[surface(IBSP, -1)]),
        "surface_shader_past_the_end": compiled_map(surfaces=[surface(IBSP, 2)]),
        "no_shaders_no_surfaces": compiled_map(shaders=[], fogs=[], surfaces=[]),
        "entities_without_nul": compiled_map(entities=b'{ "classname" "worldspawn" }'),
        "entities_nul_inside": compiled_map(entities=b'{ "message" "a\0b" }\0'),
        # Paths a hostile or careless map names: leading separators, backslashes
        # that climb out, hidden files, and one value of many words.
        "entities_hostile_paths": compiled_map(
            entities=b'{\n"classname" "worldspawn"\n"music" "' + b" ".join(b"music/t%d" % k for k in range(400)) +
            b'"\n}\n{\n"classname" "target_speaker"\n"noise" "/sound/world/wind1.wav"\n}\n'
            b'{\n"classname" "misc_model"\n"model" "a\\..\\..\\evil.md3"\n}\n'
            b'{\n"classname" "misc_model"\n"model" ".ssh/id_rsa"\n}\n\0',
            shaders=[name_record(b"/textures/x"), name_record(b"\\textures\\caf\xc3\xa9")]),
    }


def shader_scripts():
    good = (b"// walls\n"
            b"textures/base/wall\n{\n\tqer_editorimage textures/base/wall.tga\n"
            b"\t{\n\t\tmap $lightmap\n\t}\n\t{\n\t\tmap textures/base/wall.tga\n\t\tblendFunc filter\n\t}\n}\n"
            b"textures/sky/space\n{\n\tskyParms env/space 512 -\n\t{\n\t\tclampMap *white\n\t}\n}\n")
    frames = b" ".join(b"textures/anim/f%d.tga" % k for k in range(10))
    return {
        "walls_and_sky": good,
        "crlf": good.replace(b"\n", b"\r\n"),
        "anim_map_with_ten_frames": b"textures/anim/fire\n{\n{\nanimMap 10 " + frames + b"\n}\n}\n",
        "video_map": b"textures/video/screen\n{\n{\nvideoMap intro.roq\n}\n{\nvideomap video/other.roq\n}\n}\n",
        "sky_inner_box": b"textures/sky/box\n{\nskyparms - 512 env/inner\n}\n",
        "quoted_names": b'"textures/a b"\n{\n{\nmap "textures/a b.tga"\n}\n}\n',
        "unterminated_quote": b'textures/q\n{\n{\nmap "textures/q.tga\n}\n}\n',
        "unterminated_brace": b"textures/open\n{\n{\nmap textures/open.tga\n}\n",
        "unterminated_comment": b"textures/c\n{\n/* never closed\n}\n",
        "closing_brace_first": b"}\ntextures/x\n{\n}\n",
        "opening_brace_without_name": b"{\nmap textures/x.tga\n}\n",
        "name_without_body": b"textures/a\n{\n}\ntextures/b\n",
        "name_then_word": b"textures/a\nmap\n",
        "deep_nesting": b"textures/deep\n" + b"{\n" * 200 + b"}\n" * 200,
        "directives_without_arguments": b"textures/bare\n{\nskyParms\n{\nmap\nclampMap\nanimMap\nvideoMap\n}\n}\n",
        "nul_and_high_bytes": b"textures/\xe9t\xe9\0\n{\n{\nmap textures/\xff\0.tga\n}\n}\n",
        "comments_everywhere": b"textures/x // name\n{ /* body\n */ { map textures/x.tga // image\n } }\n",
        "stage_paths_hostile": b"textures/h\n{\n\tskyParms /env/sky 512 \\env\\inner\n"
                               b"\t{\n\t\tmap /textures/h.tga\n\t}\n\t{\n\t\tmap a\\..\\..\\evil.tga\n\t}\n"
                               b"\t{\n\t\tanimMap 2 .hidden/f1.tga //f2.tga\n\t}\n}\n",
        "empty": b"",
    }


def zip_entry(name, data, method=0, flags=None, local_flags=None, local_extra=b"", central_extra=b"",
              packed=None, size=None, descriptor=False, shares=None):
    return dict(name=name, data=data, method=method, flags=flags or 0,
                local_flags=(flags or 0) if local_flags is None else local_flags, local_extra=local_extra,
                central_extra=central_extra, packed=data if packed is None else packed,
                size=len(data) if size is None else size, descriptor=descriptor, shares=shares)


def zip_archive(entries, count=None, before_end=b"", comment=b"", after=b"", size_added=0, zip64_end=False):
    """An archive written record by record, so that each can lie as asked."""
    body, central, offsets = b"", b"", []
    for entry in entries:
        crc = zlib.crc32(entry["data"])
        packed = entry["packed"]
        if entry["shares"] is not None:
            offsets.append(offsets[entry["shares"]])
        else:
            offsets.append(len(body))
            flags = entry["local_flags"]
            sizes = (0, 0, 0) if flags & 8 else (crc, len(packed), entry["size"])
            body += struct.pack("<IHHHI3IHH", 0x04034b50, 20, flags, entry["method"], 0, *sizes,
                                len(entry["name"]), len(entry["local_extra"])) + entry["name"] + entry["local_extra"]
            body += packed
            if entry["descriptor"]:
                body += struct.pack("<4I", 0x08074b50, crc, len(packed), entry["size"])
        central += struct.pack("<IHHHHI3IHHHHHII", 0x02014b50, 20, 20, entry["flags"], entry["method"], 0, crc,
                               len(packed), entry["size"], len(entry["name"]), len(entry["central_extra"]), 0, 0, 0,
                               0, offsets[-1]) + entry["name"] + entry["central_extra"]
    total = len(entries) if count is None else count
    tail = b""
    if zip64_end:
        record_at = len(body) + len(central) + len(before_end)
        tail = struct.pack("<IQ", 0x06064b50, 44) + bytes(44) + struct.pack("<IIQI", 0x07064b50, 0, record_at, 1)
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, total & 0xFFFF, total & 0xFFFF, len(central) + size_added,
                      len(body), len(comment))
    return body + central + before_end + tail + end + comment + after


def zip_layouts():
    three = [zip_entry(b"scripts/a.arena", b'{\nmap "a"\n}\n'), zip_entry(b"maps/a.bsp", compiled_map()),
             zip_entry(b"gfx/menus/levelshots/a.jpg", b"\xff\xd8\xff\xe0" + bytes(60))]
    text = b"textures/base/wall\n{\n}\n" * 40
    return {
        "sound": zip_archive(three),
        "empty_archive": zip_archive([]),
        "deflated": zip_archive([zip_entry(b"scripts/a.shader", text, method=8, packed=raw_deflate(text, 9))]),
        "bytes_before_end_record": zip_archive(three, before_end=b"JUNKJUNKJUNK"),
        "end_record_in_comment": zip_archive(three, comment=b"note: " + zip_archive([])),
        "end_record_cut_short_in_comment": zip_archive(three, comment=b"PK\x05\x06abc"),
        "comment_longer_than_file": zip_archive(three, comment=b"abc")[:-2],
        "bytes_after_comment": zip_archive(three, after=b"trailing"),
        "count_none_of_three": zip_archive(three, count=0),
        "count_more_than_held": zip_archive(three, count=9),
        "count_wrapped": zip_archive([zip_entry(b"f/%d" % k, b"") for k in range(300)], count=300 - 256),
        "directory_size_too_large": zip_archive(three, before_end=bytes(10), size_added=10),
        "directory_cut_inside_record": zip_archive(three, size_added=-20),
        "central_extra_not_whole": zip_archive([zip_entry(b"a", b"x", central_extra=b"\x99\x99\xff\x00ab")]),
        "local_extra_junk": zip_archive([zip_entry(b"a", b"x", local_extra=bytes((k * 7 + 3) & 0xFF
                                                                                 for k in range(3000)))]),
        "zip64_extras": zip_archive([zip_entry(b"a", b"x", local_extra=b"\x01\x00\x00\x00",
                                               central_extra=b"\x01\x00\x00\x00")]),
        "zip64_end": zip_archive(three, zip64_end=True),
        "descriptor_missing": zip_archive([zip_entry(b"a", b"x", flags=8)]),
        "descriptor_present": zip_archive([zip_entry(b"a", b"x", flags=8, descriptor=True)]),
        "flags_disagree": zip_archive([zip_entry(b"a", b"x", local_flags=0x800)]),
        "entries_share_a_header": zip_archive(three + [zip_entry(b"b", b'{\nmap "a"\n}\n', shares=0)]),
        "data_past_the_end": zip_archive([zip_entry(b"a", b"x" * 40)])[:-30] + zip_archive([])[-22:],
        "claims_more_than_it_inflates": zip_archive([zip_entry(b"a", text, method=8, packed=raw_deflate(text, 9),
                                                               size=len(text) // 3)]),
    }


def project_files():
    good = (b'version = 1\nwork_name = "yard"\n\n[files]\nmap = "maps/yard.bsp"\nscreenshot = "shot.jpg"\n\n'
            b'[arena]\nmap_name = "yard"\nmap_description = "Crate Yard"\nmap_type = "ffa"\n'
            b'script = """\n{\nmap "yard"\n}\n"""\n\n'
            b'[build]\nlevel = 9\ndelete_duplicates = true\npack_custom_files = false\n')
    return {
        "whole_project": good,
        "crlf": good.replace(b"\n", b"\r\n"),
        "dotted_headers_deep": b"version = 1\n[" + b".".join([b"a"] * 200) + b"]\n",
        "arrays_deep": b"version = 1\nx = " + b"[" * 200 + b"]" * 200 + b"\n",
        "inline_tables_deep": b"version = 1\nx = " + b"{a=" * 100 + b"1" + b"}" * 100 + b"\n",
        "brackets_in_strings": b'version = 1\nx = "[[[{{{..\\"."\ny = \'\'\'\n[[[\n\'\'\'\n',
        "paths_that_climb": b'version = 1\n[files]\nmap = "../../etc/passwd"\nscreenshot = "a/../../b.jpg"\n',
        "wrong_types": b'version = "1"\n[build]\nlevel = 99\n',
        "unterminated_string": b'version = 1\nwork_name = "yard\n',
        "not_utf8": b'version = 1\nwork_name = "\xff\xfe"\n',
        "newer_version": b"version = 7\n",
        "empty": b"",
    }


write("fuzz_project_file", project_files())
write("fuzz_deflate_parts", deflate_parts())
write("fuzz_deflate_stream", deflate_stream())
write("fuzz_compiled_map", compiled_maps())
write("fuzz_shader_script", shader_scripts())
write("fuzz_zip_layout", zip_layouts())
