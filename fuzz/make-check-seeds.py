#!/usr/bin/env python3
"""Writes the seeds of fuzz_check into fuzz/corpus/fuzz_check/.

Each seed is a drive as fuzz/CFuzzDisk.h lays one out, behind the target's
eleven header bytes (fuzz/CheckFuzzer.cpp): a step to stop at (0: none),
the drive's length in KiB, up to which the target fills the disk with
zeros, and two runs of zeros it puts back, so that a whole volume costs only
its sectors that are not zeros.

  - Fresh volumes that mkfs.fat (FAT12, FAT16, FAT32, FAT16 of 4096-byte
    sectors) and mkfs.exfat made, whole: the target requires nothing above
    information of them, and knows them by the fingerprints this script
    writes into fuzz/CheckFuzzer.cpp.
  - The same volumes with a tree copied in (mtools for FAT, the tests' own
    exFAT writer for exFAT), and copies of those with one fault each, for
    every kind of finding the check reports.
  - The named seeds of fuzz_files and fuzz_inspect (cut cards, broken
    chains, folder loops, unreadable sectors, broken sets and boot regions),
    with the drive's length their volume states, and those of fuzz_files
    also as they are, cut short.
A second copy of a few seeds stops the check after a step, and a third
gives the drive one bad sector. The same bytes every time: fixed volume ids
and times.
   fuzz/make-check-seeds.py BUILD_DIR [CORPUS_DIR] [--only NAME...]
(CORPUS_DIR defaults to fuzz/corpus.) BUILD_DIR holds
tests/support/morvane_exfat_tree. With --only, writes just the seeds of
those names (without the hash that ends a file's name) and leaves the rest
of the folder as it is: the way to add a seed. Without it, every seed is
written again, over all but the inputs the fuzzer found ("found-"). The
folder keeps only the seeds that add coverage, the fresh volumes besides:
after a full run, thin it again with libFuzzer's -merge=1 into an empty
folder (fuzz/corpus/NOTES.md).
"""
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile

SECTOR_SIZES = [512, 4096, 1024, 2048, 256, 520, 8, 24]
FARTHEST_VOLUME = 8 << 20
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENV = dict(os.environ, TZ="UTC", LC_ALL="C.UTF-8", MTOOLS_SKIP_CHECK="1", SOURCE_DATE_EPOCH="1302220800")


def le(b, o, n):
    return int.from_bytes(b[o:o + n], "little")


def put(b, o, n, v):
    b[o:o + n] = (v % (1 << (8 * n))).to_bytes(n, "little")


def sh(script, *args):
    subprocess.run(["sh", "-ec", script, "sh", *args], check=True, env=ENV, stdout=subprocess.DEVNULL)


def fnv(data):
    h = 0xcbf29ce484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def as_input(disk, b):
    """The disk part of an input that fuzz/CFuzzDisk.cpp lays out as `disk`:
    it places all but sector 0 at the first partition entry's start, when
    that lies within a few megabytes, so those sectors are left out."""
    start = le(disk, 454, 4) * b if len(disk) >= 458 else 0
    if len(disk) > b and b < start <= FARTHEST_VOLUME:
        assert not any(disk[b:start]), "a seed's sectors before its first partition must be zeros"
        return bytes(disk[:b]) + bytes(disk[start:])
    return bytes(disk)


def zero_runs(body, count=2, least=16):
    """The `count` longest runs of whole KiB of zeros in `body` (at least
    `least` KiB, the last KiB of the body excluded), in order, as (first KiB,
    KiB)."""
    runs, start = [], None
    kib = len(body) >> 10
    for k in range(kib):
        zero = not any(body[k << 10:(k + 1) << 10])
        if zero and start is None:
            start = k
        if (not zero or k == kib - 1) and start is not None:
            end = k if not zero else k + 1
            if end - start >= least and end < kib:
                runs.append((start, end - start))
            start = None
    runs = sorted(sorted(runs, key=lambda r: -r[1])[:count])
    return runs + [(0, 0)] * (count - len(runs))


def seed(disk, b=512, stop=0, whole=True):
    """An input for `disk`: with `whole`, its two longest runs of zeros and
    its trailing zeros left out and named in the header."""
    body = as_input(disk, b)
    header = [0, 0, 0, 0, 0]
    if whole:
        # Whole KiB: a drive that ends in a few more zeros than the disk.
        body += bytes(-len(body) % 1024)
        assert len(body) >> 10 < 1 << 16, len(body)
        runs = zero_runs(body)
        header = [len(body) >> 10, runs[0][0], runs[0][1], runs[1][0], runs[1][1]]
        kept = bytearray()
        at = 0
        for first, length in runs:
            if length:
                kept += body[at:first << 10]
                at = (first + length) << 10
        kept += body[at:]
        body = bytes(kept).rstrip(b"\0")
    return bytes([SECTOR_SIZES.index(b), stop]) + struct.pack("<5H", *header) + body


# ---- Volumes -------------------------------------------------------------------

class Fat:
    def __init__(self, d):
        self.d = d
        self.b = le(d, 11, 2)
        spf = le(d, 22, 2) or le(d, 36, 4)
        self.fat1 = le(d, 14, 2) * self.b
        self.fat2 = self.fat1 + spf * self.b
        self.root = self.fat1 + d[16] * spf * self.b
        self.data = self.root + le(d, 17, 2) * 32
        self.cluster = d[13] * self.b
        total = le(d, 19, 2) or le(d, 32, 4)
        self.count = (total * self.b - self.data) // self.cluster
        self.width = 12 if self.count < 4085 else 16 if self.count < 65525 else 32
        if self.width == 32:
            self.root = self.addr(le(d, 44, 4))

    def addr(self, cluster):
        return self.data + (cluster - 2) * self.cluster

    def entry(self, name, folder=None):
        folder = self.root if folder is None else folder
        end = self.data if folder == self.root and self.width != 32 else folder + self.cluster
        for at in range(folder, end, 32):
            if self.d[at] == 0:
                break
            if self.d[at + 11] != 0x0F and self.d[at:at + 11] == name:
                return at
        raise LookupError(name)

    def first(self, entry):
        return le(self.d, entry + 26, 2) | le(self.d, entry + 20, 2) << 16

    def set_first(self, entry, cluster):
        put(self.d, entry + 26, 2, cluster)
        put(self.d, entry + 20, 2, cluster >> 16)

    def get(self, c):
        if self.width == 12:
            pair = le(self.d, self.fat1 + c * 3 // 2, 2)
            return pair >> 4 if c & 1 else pair & 0xFFF
        return le(self.d, self.fat1 + c * self.width // 8, self.width // 8) & 0x0FFFFFFF

    def set(self, c, v):
        for fat in (self.fat1, self.fat2):
            if self.width == 12:
                at = fat + c * 3 // 2
                pair = le(self.d, at, 2)
                pair = (pair & 0xF) | (v & 0xFFF) << 4 if c & 1 else (pair & 0xF000) | (v & 0xFFF)
                put(self.d, at, 2, pair)
            else:
                at = fat + c * self.width // 8
                high = le(self.d, at, 4) & 0xF0000000 if self.width == 32 else 0
                put(self.d, at, self.width // 8, high | v)

    def chain(self, c):
        out = []
        while 2 <= c < self.count + 2 and c not in out:
            out.append(c)
            c = self.get(c)
        return out

    def free(self, start=40):
        return next(c for c in range(start, self.count + 2) if self.get(c) == 0)

    def eoc(self):
        return {12: 0xFFF, 16: 0xFFFF, 32: 0x0FFFFFFF}[self.width]


class ExFat:
    def __init__(self, d):
        self.d = d
        self.b = 1 << d[108]
        self.cluster = self.b << d[109]
        self.fat1 = le(d, 80, 4) * self.b
        self.heap = le(d, 88, 4) * self.b
        self.count = le(d, 92, 4)
        self.root = self.addr(le(d, 96, 4))
        self.bitmap = self.addr(le(d, self.root_entry(0x81) + 20, 4))

    def addr(self, cluster):
        return self.heap + (cluster - 2) * self.cluster

    def root_entry(self, kind):
        return next(at for at in range(self.root, self.root + self.cluster, 32) if self.d[at] == kind)

    def set_of(self, name, folder=None):
        folder = self.root if folder is None else folder
        for at in range(folder, folder + self.cluster, 32):
            if self.d[at] == 0x85:
                length = self.d[at + 35]
                units = [le(self.d, at + 64 + i // 15 * 32 + 2 + 2 * (i % 15), 2) for i in range(length)]
                if "".join(map(chr, units)) == name:
                    return at
        raise LookupError(name)

    def resum(self, at):
        total = 0
        for i in range((self.d[at + 1] + 1) * 32):
            if i not in (2, 3):
                total = (((total & 1) << 15) | (total >> 1)) + self.d[at + i] & 0xFFFF
        put(self.d, at + 2, 2, total)

    def get(self, c):
        return le(self.d, self.fat1 + 4 * c, 4)

    def set(self, c, v):
        put(self.d, self.fat1 + 4 * c, 4, v)

    def chain(self, c):
        out = []
        while 2 <= c < self.count + 2 and c not in out:
            out.append(c)
            c = self.get(c)
        return out

    def used(self, c):
        return self.d[self.bitmap + (c - 2) // 8] >> ((c - 2) % 8) & 1

    def mark(self, c, on):
        at = self.bitmap + (c - 2) // 8
        bit = 1 << ((c - 2) % 8)
        self.d[at] = self.d[at] | bit if on else self.d[at] & ~bit

    def free(self, start=40):
        return next(c for c in range(start, self.count + 2) if not self.used(c) and self.get(c) == 0)

    def boot_sum(self, region):
        start = region * 12 * self.b
        total = 0
        for i in range(11 * self.b):
            if i not in (106, 107, 112):
                total = (((total & 1) << 31) | (total >> 1)) + self.d[start + i] & 0xFFFFFFFF
        return total

    def resum_boot(self, region):
        total = self.boot_sum(region)
        start = (region * 12 + 11) * self.b
        for at in range(start, start + self.b, 4):
            put(self.d, at, 4, total)


# ---- Faults, one each ------------------------------------------------------------

NUMBERS, SMALL, FOLDER, SUB, LONG = b"NUMBERS TXT", b"SMALL   TXT", b"FOLDER     ", b"SUB        ", b"LONGFI~1TXT"


def fat_faults(d):
    """name -> function of a Fat that changes it."""
    def info(f):
        return le(f.d, 48, 2) * f.b

    def folder(f):
        return f.addr(f.first(f.entry(FOLDER)))

    def pieces(f):
        e = f.entry(LONG)
        at = e - 32
        while f.d[at + 11] == 0x0F:
            at -= 32
        return range(at + 32, e, 32)

    def long_name_twice(f):
        # The long name's pieces and short entry again, in the root's first
        # free slots, under another short name (the pieces' checksum
        # follows it) and without clusters.
        first, e = pieces(f)[0], f.entry(LONG)
        block = bytearray(f.d[first:e + 32])
        short = b"LONGFI~2TXT"
        total = 0
        for c in short:
            total = (((total & 1) << 7) + (total >> 1) + c) & 0xFF
        for at in range(0, len(block) - 32, 32):
            block[at + 13] = total
        block[-32:-21] = short
        put(block, len(block) - 32 + 26, 2, 0)
        put(block, len(block) - 32 + 28, 4, 0)
        free = next(at for at in range(f.root, f.root + 64 * 32, 32) if f.d[at] == 0)
        f.d[free:free + len(block)] = block

    faults = {
        "long-name-twice": lambda f: long_name_twice(f) if f.width == 12 else None,
        "bpb-hidden": lambda f: put(f.d, 28, 4, 63),
        "beyond-device": lambda f: put(f.d, 19, 2, le(f.d, 19, 2) + 64) if le(f.d, 19, 2) else put(f.d, 32, 4, le(f.d, 32, 4) + 64),
        "dirty": lambda f: f.d.__setitem__(65 if f.width == 32 else 37, f.d[65 if f.width == 32 else 37] | 1),
        "fat1-dirty": lambda f: f.set(1, f.get(1) & ~(0x8000 if f.width == 16 else 0x08000000)) if f.width != 12 else None,
        "label": lambda f: f.d.__setitem__(slice(f.entry(b"MORVANE    "), f.entry(b"MORVANE    ") + 11), b"OTHER      "),
        "media": lambda f: [f.d.__setitem__(fat, 0xF0) for fat in (f.fat1, f.fat2)],
        "fat2-differs": lambda f: put(f.d, f.fat2 + f.free() * f.width // 8, 2, 0xFFFF) if f.width != 12 else None,
        "out-of-range": lambda f: f.set(f.first(f.entry(NUMBERS)), f.count + 5),
        "bad-cluster": lambda f: f.set(f.free(), f.eoc() - 8),
        "lost": lambda f: f.set(f.free(), f.eoc()),
        "reserved-value": lambda f: f.set(f.first(f.entry(NUMBERS)), f.eoc() - 12),
        "chain-to-free": lambda f: f.set(f.chain(f.first(f.entry(NUMBERS)))[1], 0),
        "chain-loop": lambda f: f.set(f.chain(f.first(f.entry(NUMBERS)))[-1], f.first(f.entry(NUMBERS))),
        "cross-link": lambda f: f.set_first(f.entry(SMALL), f.chain(f.first(f.entry(NUMBERS)))[-1]),
        "size": lambda f: put(f.d, f.entry(NUMBERS) + 28, 4, 100),
        "size-long": lambda f: put(f.d, f.entry(SMALL) + 28, 4, 100000),
        "directory-size": lambda f: put(f.d, f.entry(FOLDER) + 28, 4, 512),
        "start-1": lambda f: f.set_first(f.entry(SMALL), 1),
        "start-beyond": lambda f: f.set_first(f.entry(SMALL), f.count + 10),
        "short-name": lambda f: f.d.__setitem__(f.entry(SMALL) + 1, ord("*")),
        "lower-name": lambda f: f.d.__setitem__(f.entry(SMALL) + 1, ord("m")),
        "duplicate": lambda f: f.d.__setitem__(slice(f.entry(SMALL), f.entry(SMALL) + 11), NUMBERS),
        "dot": lambda f: f.set_first(folder(f), f.first(f.entry(SMALL))),
        "dotdot": lambda f: f.set_first(folder(f) + 32, f.first(f.entry(SMALL))),
        "no-dot": lambda f: f.d.__setitem__(slice(folder(f), folder(f) + 11), b"NOTDOT     "),
        "lfn-order": lambda f: f.d.__setitem__(pieces(f)[0], 0x43),
        # 29 February of 2100, no leap year (divisible by 100, not by 400).
        "leap-2100": lambda f: put(f.d, f.entry(SMALL) + 24, 2, 120 << 9 | 2 << 5 | 29) if f.width == 12 else None,
        "lfn-orphan": lambda f: f.d.__setitem__(slice(f.entry(LONG), f.entry(LONG) + 11), b"\xe5ONGFI~1TXT"),
        "lfn-checksum": lambda f: [f.d.__setitem__(at + 13, f.d[at + 13] ^ 0x5A) for at in pieces(f)],
        "timestamp": lambda f: put(f.d, f.entry(SMALL) + 24, 2, le(f.d, f.entry(SMALL) + 24, 2) & ~0x1E0 | 13 << 5),
        "time": lambda f: put(f.d, f.entry(SMALL) + 22, 2, 30 | 60 << 5 | 25 << 11),
        "directory-loop": lambda f: f.set_first(f.entry(SUB, folder(f)), f.first(f.entry(FOLDER))),
        "no-label-entry": lambda f: f.d.__setitem__(f.entry(b"MORVANE    "), 0xE5),
        "space-name": lambda f: f.d.__setitem__(f.entry(SMALL), ord(" ")),
        "control-name": lambda f: f.d.__setitem__(f.entry(SMALL) + 2, 0x01),
        "delete-name": lambda f: f.d.__setitem__(f.entry(SMALL) + 3, 0x7F),
        "kanji-name": lambda f: f.d.__setitem__(slice(f.entry(SMALL), f.entry(SMALL) + 11), b"\x93\xfa\x96\x7bAB\x5c\x93TX\x81"),
        "no-dotdot": lambda f: f.d.__setitem__(slice(folder(f) + 32, folder(f) + 43), b"XX         "),
        "no-dots": lambda f: [f.d.__setitem__(slice(at, at + 11), b"XX         ") for at in (folder(f), folder(f) + 32)],
        "dot-in-root": lambda f: (f.d.__setitem__(slice(f.entry(SMALL), f.entry(SMALL) + 11), b".          "),
                                  f.d.__setitem__(f.entry(b".          ") + 11, 0x10)),
        "dot-not-folder": lambda f: f.d.__setitem__(folder(f) + 11, 0x20),
        "dotdot-wrong": lambda f: f.set_first(folder(f) + 32, f.first(f.entry(FOLDER))),
        "fat1-reserved": lambda f: put(f.d, f.fat1 + f.width // 8, 2, 0x0123) if f.width != 12 else put(f.d, f.fat1 + 1, 2, 0x0120),
        "fat0-high": lambda f: f.d.__setitem__(f.fat1 + 1, 0x0F),
        "hard-error": lambda f: f.set(1, f.get(1) & ~(0x4000 if f.width == 16 else 0x04000000)) if f.width != 12 else None,
        "lost-loop": lambda f: (lambda a: (f.set(a, a + 1), f.set(a + 1, a)))(f.free()),
        "lost-two": lambda f: (lambda a: (f.set(a, a + 1), f.set(a + 1, f.eoc()), f.set(a + 5, f.eoc())))(f.free()),
        "chain-to-bad": lambda f: f.set(f.chain(f.first(f.entry(NUMBERS)))[1], f.eoc() - 8),
        "chain-reserved": lambda f: f.set(f.chain(f.first(f.entry(NUMBERS)))[1], f.eoc() - 12),
        "chain-short": lambda f: f.set(f.chain(f.first(f.entry(NUMBERS)))[1], f.eoc()),
        "folder-zero": lambda f: f.set_first(f.entry(FOLDER), 0),
        "size-empty": lambda f: (f.set(f.first(f.entry(SMALL)), 0), f.set_first(f.entry(SMALL), 0)),
        "time-bad": lambda f: put(f.d, f.entry(SMALL) + 14, 2, 31 | 63 << 5 | 24 << 11),
        "date-zero-day": lambda f: put(f.d, f.entry(SMALL) + 16, 2, 0x3E80),
        "lfn-deleted-short": lambda f: f.d.__setitem__(f.entry(LONG), 0xE5),
        "lfn-lone": lambda f: f.d.__setitem__(pieces(f)[1], 0xE5),
        "lfn-first-not-last": lambda f: f.d.__setitem__(pieces(f)[0], 0x02),
        "cross-link-folder": lambda f: f.set_first(f.entry(SMALL), f.first(f.entry(FOLDER))),
        "month-zero": lambda f: put(f.d, f.entry(SMALL) + 24, 2, le(f.d, f.entry(SMALL) + 24, 2) & ~0x1E0),
        "february-30": lambda f: put(f.d, f.entry(SMALL) + 24, 2, 31 << 9 | 2 << 5 | 30),
        "day-zero": lambda f: put(f.d, f.entry(SMALL) + 24, 2, 31 << 9 | 4 << 5),
        "kanji-at-7": lambda f: f.d.__setitem__(slice(f.entry(SMALL), f.entry(SMALL) + 11), b"SMALL  \x93TX\x93"),
        "three-fats-differ": lambda f: [put(f.d, f.fat2 + c * max(f.width // 8, 1), 2, 0x0123) for c in (f.free(), f.free() + 1, f.free() + 7)],
    }
    if le(d, 22, 2) == 0:  # FAT32
        faults.update({
            "backup": lambda f: f.d.__setitem__(6 * f.b + 71, ord("X")),
            "fsinfo-signature": lambda f: put(f.d, info(f), 4, 0x41615253),
            "fsinfo-stale": lambda f: put(f.d, info(f) + 488, 4, 5),
            "fsinfo-next": lambda f: put(f.d, info(f) + 492, 4, f.count + 50),
            "fat2-differs": lambda f: put(f.d, f.fat2 + f.free() * 4, 4, 0x0FFFFFFF),
            "mirroring-off": lambda f: ([put(f.d, at + 40, 2, 0x81) for at in (0, 6 * f.b)],
                                        put(f.d, f.fat2 + f.free() * 4, 4, 0x0FFFFFFF)),
            "fsinfo-trail": lambda f: put(f.d, info(f) + 508, 4, 0xAA550000),
            "fsinfo-struct": lambda f: put(f.d, info(f) + 484, 4, 0),
            "fsinfo-too-many": lambda f: put(f.d, info(f) + 488, 4, f.count + 100),
            "fsinfo-unknown": lambda f: (put(f.d, info(f) + 488, 4, 0xFFFFFFFF), put(f.d, info(f) + 492, 4, 0xFFFFFFFF)),
            "fsinfo-copy-stale": lambda f: put(f.d, 6 * f.b + info(f) + 488, 4, 7),
            "fsinfo-copy-signature": lambda f: put(f.d, 6 * f.b + info(f), 4, 0),
            "root-loop": lambda f: f.set(le(f.d, 44, 4), le(f.d, 44, 4)),
            "root-zero": lambda f: put(f.d, 44, 4, 0),
            "root-free": lambda f: f.set(le(f.d, 44, 4), 0),
            "backup-many": lambda f: f.d.__setitem__(slice(6 * f.b + 3, 6 * f.b + 90), bytes(87)),
            "no-backup": lambda f: put(f.d, 50, 2, 0),
            "active-fat2": lambda f: [put(f.d, at + 40, 2, 0x81) for at in (0, 6 * f.b)],
            "no-fsinfo": lambda f: put(f.d, 48, 2, 0),
            "backup-ffff": lambda f: put(f.d, 50, 2, 0xFFFF),
            "backup-outside": lambda f: put(f.d, 50, 2, 40),
        })
    return faults


def exfat_faults():
    def numbers(x):
        return x.set_of("NUMBERS.TXT")

    def resummed(change):
        def apply(x):
            at = change(x)
            x.resum(at)
        return apply

    def name_length(x):
        at = x.set_of("Long file name.txt")
        x.d[at + 35] = 40
        x.resum(at)

    def lost(x):
        cluster = x.free()
        x.set(cluster, 0xFFFFFFFF)
        x.mark(cluster, True)

    def end_of_root(x):
        return next(at for at in range(x.root, x.root + x.cluster, 32) if x.d[at] == 0)

    def allocated(x):
        return sum(x.used(c) for c in range(2, x.count + 2))

    def percent_nearest(x):
        # PercentInUse rounded to the nearest, where that differs from
        # rounding down: drivers write either. Clusters set in the bitmap
        # but owned by no file move the count until the two differ.
        used = allocated(x)
        while (used * 100 + x.count // 2) // x.count == used * 100 // x.count:
            x.mark(x.free(), True)
            used += 1
        x.d[112] = (used * 100 + x.count // 2) // x.count
        x.resum_boot(0)

    def root_copy(x, kind, as_type):
        at = end_of_root(x)
        x.d[at:at + 32] = x.d[x.root_entry(kind):x.root_entry(kind) + 32]
        x.d[at] = as_type

    return {
        "percent-over-100": lambda x: (x.d.__setitem__(112, 200), x.resum_boot(0)),
        "percent-nearest": percent_nearest,
        "upcase-twice": lambda x: root_copy(x, 0x82, 0x82),
        "upcase-deleted": lambda x: root_copy(x, 0x82, 0x02),
        "two-fats": lambda x: (x.d.__setitem__(110, 2), x.resum_boot(0)),
        "timestamp-no-date": resummed(lambda x: (put(x.d, numbers(x) + 8, 4, 0x00000001), numbers(x))[1]),
        "boot-checksum": lambda x: put(x.d, 11 * x.b, 4, x.boot_sum(0) ^ 1),
        "backup": lambda x: (put(x.d, 12 * x.b + 100, 4, 0x12345678), x.resum_boot(1)),
        "dirty": lambda x: x.d.__setitem__(106, x.d[106] | 2),
        "media-failure": lambda x: x.d.__setitem__(106, x.d[106] | 4),
        "percent": lambda x: x.d.__setitem__(112, 90),
        "set-checksum": lambda x: put(x.d, numbers(x) + 2, 2, le(x.d, numbers(x) + 2, 2) ^ 0xFFFF),
        "name-length": name_length,
        "name-hash": resummed(lambda x: (put(x.d, numbers(x) + 36, 2, 0x1234), numbers(x))[1]),
        "unknown": lambda x: x.d.__setitem__(end_of_root(x), 0x8F),
        "upcase": lambda x: put(x.d, x.root_entry(0x82) + 4, 4, le(x.d, x.root_entry(0x82) + 4, 4) ^ 1),
        "bitmap-size": lambda x: put(x.d, x.root_entry(0x81) + 24, 8, 16),
        "bitmap-free": lambda x: x.mark(x.chain(le(x.d, numbers(x) + 52, 4))[1], False),
        "bitmap-set": lambda x: x.mark(x.free(), True),
        "valid-length": resummed(lambda x: (put(x.d, numbers(x) + 40, 8, le(x.d, numbers(x) + 56, 8) + 4096), numbers(x))[1]),
        "size": resummed(lambda x: (put(x.d, numbers(x) + 40, 8, 100), put(x.d, numbers(x) + 56, 8, 100), numbers(x))[2]),
        "lost": lost,
        "chain-loop": lambda x: x.set(x.chain(le(x.d, numbers(x) + 52, 4))[-1], le(x.d, numbers(x) + 52, 4)),
        "chain-to-free": lambda x: x.set(x.chain(le(x.d, numbers(x) + 52, 4))[1], 0),
        "chain-to-bad": lambda x: x.set(x.chain(le(x.d, numbers(x) + 52, 4))[1], 0xFFFFFFF7),
        "chain-reserved": lambda x: x.set(x.chain(le(x.d, numbers(x) + 52, 4))[1], 0xFFFFFFF0),
        "chain-outside": lambda x: x.set(x.chain(le(x.d, numbers(x) + 52, 4))[1], x.count + 7),
        "chain-short": lambda x: x.set(x.chain(le(x.d, numbers(x) + 52, 4))[1], 0xFFFFFFFF),
        "cross-link": resummed(lambda x: (put(x.d, x.set_of("Contiguous.bin") + 52, 4, le(x.d, numbers(x) + 52, 4)),
                                          x.set_of("Contiguous.bin"))[1]),
        "start-1": resummed(lambda x: (put(x.d, numbers(x) + 52, 4, 1), numbers(x))[1]),
        "start-beyond": resummed(lambda x: (put(x.d, numbers(x) + 52, 4, x.count + 9), numbers(x))[1]),
        "contiguous-past-heap": resummed(lambda x: (put(x.d, x.set_of("Contiguous.bin") + 52, 4, x.count), x.set_of("Contiguous.bin"))[1]),
        "benign-unknown": lambda x: x.d.__setitem__(end_of_root(x), 0xA5),
        "secondary-unknown": lambda x: x.d.__setitem__(end_of_root(x), 0xE5),
        "no-stream": resummed(lambda x: (x.d.__setitem__(numbers(x) + 32, 0xC1), numbers(x))[1]),
        "few-secondaries": resummed(lambda x: (x.d.__setitem__(numbers(x) + 1, 1), numbers(x))[1]),
        "many-secondaries": lambda x: x.d.__setitem__(numbers(x) + 1, 19),
        "timestamp": resummed(lambda x: (put(x.d, numbers(x) + 8, 4, 0x3FA7BF7D), numbers(x))[1]),
        "duplicate": lambda x: x.d.__setitem__(slice(x.set_of("Contiguous.bin"), x.set_of("Contiguous.bin") + 96),
                                               bytes(x.d[numbers(x):numbers(x) + 96])),
        "folder-size": resummed(lambda x: (put(x.d, x.set_of("FOLDER") + 56, 8, 12345), x.set_of("FOLDER"))[1]),
        "fat0": lambda x: put(x.d, x.fat1, 4, 0xFFFFFFF0),
        "fat1": lambda x: put(x.d, x.fat1 + 4, 4, 0x0FFFFFFF),
        "flags-both": lambda x: x.d.__setitem__(106, x.d[106] | 6),
        "percent-unknown": lambda x: x.d.__setitem__(112, 0xFF),
        "backup-flags": lambda x: (x.d.__setitem__(12 * x.b + 106, 2), x.resum_boot(1)),
        "backup-checksum": lambda x: put(x.d, 23 * x.b, 4, 0),
        "upcase-length": lambda x: put(x.d, x.root_entry(0x82) + 24, 8, 100),
        "bitmap-long": lambda x: put(x.d, x.root_entry(0x81) + 24, 8, 1 << 20),
        "root-chain-loop": lambda x: x.set(le(x.d, 96, 4), le(x.d, 96, 4)),
        "guid": lambda x: x.d.__setitem__(end_of_root(x), 0xA0),
        "padding": lambda x: x.d.__setitem__(end_of_root(x), 0xA1),
        "access-control": lambda x: x.d.__setitem__(end_of_root(x), 0xA2),
        "vendor-extension": resummed(lambda x: (x.d.__setitem__(numbers(x) + 64, 0xE0), numbers(x))[1]),
        "vendor-allocation": resummed(lambda x: (x.d.__setitem__(numbers(x) + 64, 0xE1), numbers(x))[1]),
        "unknown-secondary": resummed(lambda x: (x.d.__setitem__(numbers(x) + 64, 0xC7), numbers(x))[1]),
        "label-long": lambda x: x.d.__setitem__(x.root_entry(0x83) + 1, 30) if any(x.d[at] == 0x83 for at in range(x.root, x.root + x.cluster, 32)) else None,
    }


# ---- Images --------------------------------------------------------------------------

FAT_TREE = """
d=$(mktemp -d); trap 'rm -rf "$d"' EXIT
mkdir -p "$d/FOLDER/SUB"
seq 1 2000 >"$d/NUMBERS.TXT"; printf x >"$d/Long file name.txt"; printf 'small\\r\\n' >"$d/SMALL.TXT"
printf inner >"$d/FOLDER/INNER.TXT"
touch -d 2011-04-07T10:04:00 "$d"/* "$d"/FOLDER/* "$d"/FOLDER/SUB
mcopy -i "$1" -m "$d/NUMBERS.TXT" "$d/Long file name.txt" "$d/SMALL.TXT" ::/
mcopy -i "$1" -s -m "$d/FOLDER" ::/
"""

EXFAT_TREE = "\n".join(["f\tNUMBERS.TXT\t8893", "f\tLong file name.txt\t1", "f\tContiguous.bin\t6000\tcontig",
                        "d\tFOLDER", "f\tFOLDER/INNER.TXT\t5", "d\tFOLDER/SUB"]) + "\n"


def make_fat(work, name, options, kib, b=512):
    path = os.path.join(work, name + ".img")
    sh('rm -f "$1"; mkfs.fat -C --invariant -i 4d6f7276 -n MORVANE ' + options + ' "$1" "$2" >/dev/null', path, str(kib))
    with open(path, "rb") as f:
        fresh = bytearray(f.read())
    if b > 512:
        # A medium of larger sectors carries the boot signature at the end of
        # the sector too, where the program looks for it; mkfs.fat writes it
        # at byte 510 only.
        fresh[b - 2:b] = b"\x55\xaa"
        with open(path, "wb") as f:
            f.write(fresh)
    sh(FAT_TREE, path)
    with open(path, "rb") as f:
        return fresh, bytearray(f.read())


def make_exfat(work, tree_tool, name, mib, cluster):
    path = os.path.join(work, name + ".img")
    sh('rm -f "$1"; truncate -s "$2"M "$1"; mkfs.exfat -c "$3" -L MORVANE "$1" >/dev/null', path, str(mib), cluster)
    # mkfs.exfat draws its volume serial number; fix it and the checksum.
    with open(path, "rb") as f:
        x = ExFat(bytearray(f.read()))
    put(x.d, 100, 4, 0x4d6f7276)
    x.resum_boot(0)
    put(x.d, 12 * x.b + 100, 4, 0x4d6f7276)
    x.resum_boot(1)
    with open(path, "wb") as f:
        f.write(x.d)
    fresh = bytearray(x.d)
    subprocess.run([tree_tool, path], input=EXFAT_TREE.encode(), check=True, env=ENV)
    with open(path, "rb") as f:
        return fresh, bytearray(f.read())


def volume_length(disk, b):
    """The bytes up to the end of the volume that a seed's disk holds, 0
    when its boot record gives none: the volume at sector 0, or at the
    first partition's start."""
    for start in (0, le(disk, 454, 4) * b if len(disk) >= 458 else 0):
        boot = disk[start:start + 512]
        if len(boot) < 512:
            continue
        if boot[3:11] == b"EXFAT   " and boot[108] < 16:
            return start + (le(boot, 72, 8) << boot[108])
        if boot[0] == 0xEB and le(boot, 11, 2) == b:
            return start + (le(boot, 19, 2) or le(boot, 32, 4)) * b
    return 0


def converted(corpus, target):
    """The named seeds of another target, with this target's header: as
    they are, and with the drive as long as their volume states."""
    folder = os.path.join(corpus, target)
    out = {}
    for name in sorted(os.listdir(folder)):
        # Partition tables, and copies that only another header made, are
        # nothing new to the check.
        if re.match(r"(found|gpt|mbr|probe)-", name) or re.search(r"broken-layout|claims|as-directories|without-walk", name):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if len(data) < 4:
            continue
        b = SECTOR_SIZES[data[0] & 7]
        drive, disk = data[0], data[4:]
        label = target.replace("fuzz_", "") + "-" + name.rsplit("-", 1)[0]
        as_is = bytes([drive]) + bytes(11) + disk
        # The layout the target makes of the disk, then its volume's end.
        laid = disk
        start = le(disk, 454, 4) * b if len(disk) >= 458 else 0
        if len(disk) > b and b < start <= FARTHEST_VOLUME:
            laid = disk[:b] + bytes(start - b) + disk[b:]
        end = volume_length(laid, b)
        gap = len(laid) - len(disk)
        kib = (end - gap + 1023) >> 10
        whole = end > len(laid) and 0 < kib < 40 << 10
        if whole:
            out[label + "-whole"] = bytes([drive, 0]) + struct.pack("<5H", kib, 0, 0, 0, 0) + disk
        # A volume cut short is kept as it is too where it is a card of the
        # walk's, whose reads past the drive's end are what it is for.
        if not whole or target == "fuzz_files":
            out[label] = as_is
    return out


def main():
    args = sys.argv[1:]
    only = None
    if "--only" in args:
        only = set(args[args.index("--only") + 1:])
        args = args[:args.index("--only")]
    build = args[0]
    corpus = args[1] if len(args) > 1 else os.path.join(ROOT, "fuzz", "corpus")
    tree_tool = os.path.join(build, "tests", "support", "morvane_exfat_tree")
    seeds, fresh, trees = {}, [], {}
    with tempfile.TemporaryDirectory() as work:
        fats = [
            ("fat12", "-F 12 -s 1 -r 64", 200, 512),
            ("fat16", "-F 16 -s 1 -r 64", 2200, 512),
            ("fat32", "-F 32 -s 1", 34000, 512),
            ("fat16-4k", "-F 16 -S 4096 -s 1", 16800, 4096),
        ]
        for name, options, kib, b in fats:
            clean, tree = make_fat(work, name, options, kib, b)
            seeds[name + "-fresh"] = seed(clean, b)
            fresh.append(seeds[name + "-fresh"])
            seeds[name + "-tree"] = seed(tree, b)
            trees[name + "-tree"] = tree
            if b != 512:
                continue
            for fault, change in fat_faults(tree).items():
                d = bytearray(tree)
                try:
                    change(Fat(d))
                except (LookupError, IndexError, StopIteration):
                    continue
                if d != tree:
                    seeds[name + "-" + fault] = seed(d, b)
        clean, tree = make_exfat(work, tree_tool, "exfat", 4, "1K")
        seeds["exfat-fresh"] = seed(clean)
        fresh.append(seeds["exfat-fresh"])
        seeds["exfat-tree"] = seed(tree)
        trees["exfat-tree"] = tree
        for fault, change in exfat_faults().items():
            d = bytearray(tree)
            change(ExFat(d))
            if d != tree:
                seeds["exfat-" + fault] = seed(d)
        # A fresh FAT12 volume of 4075 clusters, near the FAT16 boundary.
        clean, _ = make_fat(work, "fat12-near-fat16", "-F 12 -s 1 -r 64 -g 1/1", 2052)
        seeds["fat12-near-fat16-fresh"] = seed(clean)
        fresh.append(seeds["fat12-near-fat16-fresh"])
        clean, _ = make_exfat(work, tree_tool, "exfat-4k-clusters", 8, "4K")
        seeds["exfat-4k-clusters-fresh"] = seed(clean)
        fresh.append(seeds["exfat-4k-clusters-fresh"])
        # Behind a master boot record at sector 63, and in a partition
        # smaller than the volume.
        for name in ("fat16-tree", "exfat-tree"):
            volume = trees[name]
            sizes = [("mbr63", len(volume) // 512), ("mbr63-partition-short", len(volume) // 512 - 64)]
            if name.startswith("fat"):
                # An entry that claims far more than the drive holds.
                sizes.append(("mbr63-partition-past-drive", 0x7FFFFFFF))
            for label, count in sizes:
                disk = bytearray(63 * 512) + volume
                disk[446:462] = bytes([0, 0xFE, 0xFF, 0xFF, 7 if name.startswith("exfat") else 6, 0xFE, 0xFF, 0xFF]) + \
                    struct.pack("<II", 63, count)
                disk[510:512] = b"\x55\xaa"
                seeds["%s-%s" % (name, label)] = seed(disk)
    for target in ("fuzz_files", "fuzz_inspect"):
        seeds.update(converted(corpus, target))
    # Drives that end inside the volume: in FAT2, in the root and in the
    # data area (the card's one folder), each sector past it unreadable.
    for name, cut_at in (("fat16-tree", lambda f: f.fat2 + 2048), ("fat16-tree", lambda f: f.root + 1024),
                         ("fat16-tree", lambda f: f.addr(f.first(f.entry(FOLDER)))),
                         ("fat32-tree", lambda f: f.fat2 + 4096), ("fat32-tree", lambda f: f.root + 512),
                         ("fat12-tree", lambda f: f.fat1 + 1024)):
        tree = trees[name]
        at = cut_at(Fat(bytearray(tree))) >> 10 << 10
        seeds["%s-cut-%x" % (name, at)] = seed(tree[:at])
    for name, cut_at in (("exfat-tree", lambda x: x.fat1 + 1024), ("exfat-tree", lambda x: x.bitmap),
                         ("exfat-tree", lambda x: x.root + 1024), ("exfat-tree", lambda x: x.heap + 3 * x.cluster)):
        tree = trees[name]
        at = cut_at(ExFat(bytearray(tree))) >> 10 << 10
        seeds["%s-cut-%x" % (name, at)] = seed(tree[:at])
    # The drive's conditions (fuzz/CFuzzDisk.cpp): reads that fail after
    # sector 0, a size far beyond the medium, and another sector size after
    # the probe.
    for name in ("fat16-tree", "fat32-tree", "exfat-tree"):
        for condition in (4, 5, 7):
            data = seeds[name]
            seeds["%s-condition-%d" % (name, condition)] = bytes([data[0] | condition << 5]) + data[1:]

    # One bad sector (header bit 7 of fuzz/CheckFuzzer.cpp): a read of it,
    # or of a run that holds it, fails, and the sectors around it read. Each
    # is a sector past the start of the volume (0), FAT1 (1), FAT2 (2) or the
    # data area (3).
    for name, places in (("fat12-tree", [(0, 0), (1, 0), (1, 1), (2, 0), (2, 2), (2, 3)]),
                         ("fat16-tree", [(1, 1), (2, 1), (3, 2)]),
                         ("fat32-tree", [(0, 0), (0, 6), (1, 1), (2, 0), (3, 0)]),
                         ("exfat-tree", [(0, 0), (0, 12), (1, 0), (3, 0), (3, 2)])):
        data = seeds[name]
        for anchor, sector in places:
            seeds["%s-bad-sector-%d-%d" % (name, anchor, sector)] = data[:1] + bytes([0x80 | anchor << 5 | sector]) + data[2:]

    # The same cards on drives of other sector sizes than their boot
    # records state, one of them no multiple of an entry's 32 bytes.
    for name in ("fat12-tree", "fat16-tree", "exfat-tree"):
        for size in (520, 1024, 24):
            data = seeds[name]
            seeds["%s-drive-%d" % (name, size)] = bytes([SECTOR_SIZES.index(size)]) + data[1:]

    # A check stopped part way, at its first steps.
    for name in ("fat16-tree", "fat32-tree", "exfat-tree"):
        data = seeds[name]
        for stop in (1, 3):
            seeds[name + "-stop-%d" % stop] = data[:1] + bytes([stop]) + data[2:]

    out = os.path.join(corpus, "fuzz_check")
    os.makedirs(out, exist_ok=True)
    if only is not None:
        unknown = only - set(seeds)
        assert not unknown, "no such seeds: %s" % " ".join(sorted(unknown))
        seeds = {name: data for name, data in seeds.items() if name in only}
    else:
        for old in os.listdir(out):
            if not old.startswith("found-"):
                os.remove(os.path.join(out, old))
    for name, data in sorted(seeds.items()):
        with open(os.path.join(out, name + "-" + hashlib.sha1(data).hexdigest()[:12]), "wb") as f:
            f.write(data)

    # The fresh seeds' fingerprints, into the target.
    source = os.path.join(ROOT, "fuzz", "CheckFuzzer.cpp")
    with open(source, encoding="utf-8") as f:
        text = f.read()
    lines = "".join("    0x%016xULL,\n" % fnv(data) for data in fresh)
    text = re.sub(r"(// FRESH-SEEDS-BEGIN\n).*?(    // FRESH-SEEDS-END)", lambda m: m.group(1) + lines + m.group(2), text,
                  flags=re.S)
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    print("%d seeds in %s" % (len(seeds), out))


if __name__ == "__main__":
    main()
