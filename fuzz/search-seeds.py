#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_search (layout in fuzz/SearchFuzzer.cpp).

    fuzz/search-seeds.py fuzz/corpus/fuzz_search
"""
import hashlib
import os
import random
import struct
import sys

HEX, CP932, ASCII, UTF16 = 0, 1, 2, 3
SECTORS = {512: 0, 256: 1, 1024: 2, 4096: 3}
TIMES = {1: 0, 4: 1, 16: 2, 64: 3}


MEDIUM_CHANGED, MEDIUM_GONE, GIVEN_UP, STOP = 0, 1, 2, 3


def seed(text, encoding, drive, plant=None, sector=512, chunk=1, start=0, begin=0, end_back=0, bad=0, spacing=1, early=None, after=0,
         backward=False, times=1, repeat=False, zeros=0):
    text = text.encode("cp932") if isinstance(text, str) else text
    assert len(text) < 32
    flags = encoding | (4 if plant is not None else 0) | SECTORS[sector] << 4
    if early is not None:
        flags |= 8 | early << 6
    extra = (1 if backward else 0) | TIMES[times] << 1 | (8 if repeat else 0) | zeros << 4
    header = bytes([flags, (chunk - 1) | after << 4]) + struct.pack("<H", start) + bytes([begin, end_back, bad, (spacing - 1) | len(text) << 3, extra])
    return header + text + struct.pack("<H", plant or 0) + drive


def main(out):
    rng = random.Random(1234)
    zeros = bytes(4096)
    noise = bytes(rng.randrange(256) if rng.random() < 0.3 else 0 for _ in range(6000))
    text = (b"The FAT32 volume MORVANE holds fat32 and Fat32 names. " * 80)[:4000]
    utf16 = "テスト".encode("utf-16-le") + bytes(600) + "テスト".encode("utf-16-le")
    seeds = [
        # Hex patterns: plain, wildcards, across chunk boundaries, at the ends.
        seed("4D 4F 52", HEX, zeros, plant=510, chunk=1),
        seed("4d4f52", HEX, zeros, plant=4093, chunk=2, start=5000),
        seed("FF D8 FF ?? ?? ?? 4A 46", HEX, noise, plant=1020, chunk=2),
        seed("?? 41 ?? 42", HEX, noise, plant=0, sector=256, chunk=3),
        seed("?? ??", HEX, zeros[:1000]),
        seed("00 00 01", HEX, zeros + b"\x01", chunk=1),
        seed("AA AA", HEX, b"\xaa" * 1500, chunk=1, sector=256),
        seed("41", HEX, zeros, plant=4095, chunk=16, sector=4096),
        seed("5A ?? A5", HEX, noise, plant=700, chunk=1, bad=0b1011, spacing=2),
        seed("5A ?? A5", HEX, noise, plant=3000, chunk=4, bad=0xFF, spacing=1, sector=256),
        seed("C0 FF EE", HEX, noise, plant=5000, chunk=2, begin=10, end_back=5, start=65535),
        seed("C0 FF EE", HEX, noise, plant=100, chunk=5, sector=1024, start=2000),
        # Refused hex texts.
        seed("", HEX, zeros[:64]),
        seed("   ", HEX, zeros[:64]),
        seed("FF D", HEX, zeros[:64]),
        seed("FG", HEX, zeros[:64]),
        seed("F?", HEX, zeros[:64]),
        seed("?? ?", HEX, zeros[:64]),
        seed("ＡＢ", HEX, zeros[:64]),
        # Text in the code page, ASCII in any case, UTF-16.
        seed("MORVANE", CP932, text, chunk=1),
        seed("テスト", CP932, "テスト".encode("cp932") * 200, plant=300, chunk=1),
        seed("fat32", ASCII, text, chunk=2, start=900),
        seed("@[`{", ASCII, b"@[`{" * 300 + b"`{@[" * 300, chunk=1, sector=256),
        seed("ab" + "テ", ASCII, text),
        seed("テスト", UTF16, utf16, chunk=1, sector=256),
        seed(b"A\x83", UTF16, zeros[:64]),
        seed(b"AB\x83\x20", UTF16, zeros[:64]),
        seed("ｱ", UTF16, zeros, plant=2000),
        # Medium whose sectors fail where hits are; a range inside the drive.
        seed("MORVANE", CP932, text, plant=1500, chunk=2, bad=0b110, spacing=3, begin=5, end_back=9),
        seed("Fat", ASCII, text, chunk=1, bad=0b10101010, spacing=1, start=3000),
        # Searches cut short: the medium changes or goes, a read hangs, Stop.
        seed("C0 FF EE", HEX, noise, plant=5500, chunk=1, early=MEDIUM_CHANGED, after=2),
        seed("C0 FF EE", HEX, noise, plant=5500, chunk=1, bad=0b100, early=MEDIUM_GONE, after=3),
        seed("C0 FF EE", HEX, noise, plant=5500, chunk=2, early=GIVEN_UP, after=0),
        seed("C0 FF EE", HEX, noise, plant=5500, chunk=1, early=STOP, after=4),
        seed("C0 FF EE", HEX, noise, plant=10, chunk=1, early=STOP, after=15),
        # Spaces and tabs between digits; a pattern whose rarest byte agrees
        # where the other anchor does not, in the bytes past the last 16.
        seed("4D\t4F 52", HEX, zeros, plant=100),
        seed("41 42", HEX, b"AAAAAAAAAAAB"),
        seed("41 42", HEX, b"AAAAAAAAAAAB", start=11),
        # Chunks of 256 sectors that fail whole: the retry takes several
        # steps, and more sectors fail than the searcher lists.
        seed("5A ?? A5", HEX, noise, plant=5990, sector=256, chunk=16, times=16, bad=0xFF, repeat=True, zeros=8),
        seed("5A ?? A5", HEX, noise, plant=100, sector=256, chunk=16, times=16, bad=0x55, repeat=True, zeros=4),
        # Cut short while it retries, forward and backward.
        seed("5A ?? A5", HEX, noise, plant=3000, sector=256, chunk=16, times=16, bad=0x0F, repeat=True, zeros=2,
             early=STOP, after=2),
        seed("5A ?? A5", HEX, noise, plant=3000, sector=256, chunk=16, times=16, bad=0x0F, repeat=True, zeros=2,
             early=STOP, after=2, backward=True, start=20000),
        seed("5A ?? A5", HEX, noise, plant=3000, sector=256, chunk=8, times=4, bad=0x0F, repeat=True,
             early=MEDIUM_GONE, after=3, backward=True, start=6000),
        seed("C0 FF EE", HEX, noise, plant=100, chunk=1, early=MEDIUM_CHANGED, after=3, backward=True, start=5000),
    ]
    os.makedirs(out, exist_ok=True)
    for data in seeds:
        with open(os.path.join(out, hashlib.sha1(data).hexdigest()), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
