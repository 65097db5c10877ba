#!/usr/bin/env python3
"""Writes the seeds of fuzz_inspect into fuzz/corpus/fuzz_inspect/.

Each seed is a drive as fuzz/CFuzzDisk.h lays one out, behind the target's
three header bytes (fuzz/InspectFuzzer.cpp): a flag byte (bit 0 reads the
data area as directories, bit 1 walks the files first) and one more LBA to
inspect. The volumes are those of fuzz_files, which fuzz/make-files-seeds
makes from real images (FAT12, FAT16, FAT32 and exFAT with nested folders,
long and Japanese names, deleted files, broken chains and sets) and the
drives of fuzz_probe (MBR and GPT drives of every sector size), so this runs
after the scripts that make those; to them come copies with one field made
wrong for each check of the structure rows, drives that fail their reads,
and partition tables made here from the formats' definitions with their
CRCs. The same bytes every time.
   fuzz/make-inspect-seeds.py [CORPUS_DIR]   (default: fuzz/corpus)
"""
import hashlib
import os
import struct
import sys
import zlib

SECTOR_SIZES = [512, 4096, 1024, 2048, 256, 520, 8, 24]
WALK, AS_DIRECTORY = 2, 1
# Conditions of the drive byte, bits 5-7 (fuzz/CFuzzDisk.cpp).
HUGE_SIZE, FAILS_AFTER_SECTOR0 = 4, 5

BASIC = "ebd0a0a2-b9e5-4433-87c0-68b6b72699c7"
EFI = "c12a7328-f81f-11d2-ba4b-00a0c93ec93b"
LINUX = "0fc63daf-8483-4772-8e79-3d69d8477de4"
ODD = "01234567-89ab-cdef-0123-456789abcdef"
FLASH = "0a0c7e46-3399-4021-90c8-fa6d389c4ba2"


def le(b, o, n):
    return int.from_bytes(b[o:o + n], "little")


def put(b, o, n, v):
    b[o:o + n] = (v % (1 << (8 * n))).to_bytes(n, "little")


def guid(text):
    raw = bytes.fromhex(text.replace("-", ""))
    return raw[3::-1] + raw[5:3:-1] + raw[7:5:-1] + raw[8:]


def as_input(disk, b):
    """The input that fuzz/CFuzzDisk.cpp lays out as `disk`: it places all
    but sector 0 at the first partition entry's start, when that lies within
    a few megabytes, so the sectors before it must be zeros and are left out."""
    start = le(disk, 454, 4) * b if len(disk) >= 458 else 0
    if len(disk) > b and b < start <= 8 << 20:
        assert not any(disk[b:start]), "a seed's sectors before its first partition must be zeros"
        return bytes(disk[:b]) + bytes(disk[start:])
    return bytes(disk)


def seed(disk, sector_size=512, flags=WALK, extra=0, condition=0):
    return bytes([SECTOR_SIZES.index(sector_size) | condition << 5]) + bytes([flags]) + struct.pack("<H", extra) + \
        as_input(disk, sector_size)


# ---- Volumes from fuzz_files ------------------------------------------------

class Fat:
    """A FAT volume at byte 0 of a disk, and where its parts are."""

    def __init__(self, disk):
        self.d = bytearray(disk)
        d = self.d
        self.b = le(d, 11, 2)
        self.fat32 = le(d, 22, 2) == 0
        self.spf = le(d, 22, 2) or le(d, 36, 4)
        self.fat1 = le(d, 14, 2) * self.b
        self.fat2 = self.fat1 + self.spf * self.b
        self.root = self.fat1 + d[16] * self.spf * self.b
        self.data = self.root + le(d, 17, 2) * 32
        self.cluster = d[13] * self.b
        self.width = 32 if self.fat32 else 16 if le(d, 19, 2) == 0 or le(d, 19, 2) // d[13] > 4084 else 12
        if self.fat32:
            self.root = self.data + (le(d, 44, 4) - 2) * self.cluster

    def entries(self, attribute=None, first=None):
        """Offsets of the root's entries with that attribute or first byte."""
        found = []
        for at in range(self.root, min(self.root + 4096, len(self.d)), 32):
            if (attribute is None or self.d[at + 11] == attribute) and (first is None or self.d[at] == first):
                found.append(at)
        return found


class ExFat:
    def __init__(self, disk):
        self.d = bytearray(disk)
        d = self.d
        self.b = 1 << d[108]
        self.cluster = self.b << d[109]
        self.fat1 = le(d, 80, 4) * self.b
        self.heap = le(d, 88, 4) * self.b
        self.root = self.heap + (le(d, 96, 4) - 2) * self.cluster

    def entries(self, type_):
        return [at for at in range(self.root, min(self.root + self.cluster, len(self.d)), 32) if self.d[at] == type_]

    def boot_checksum(self, region):
        """Writes the checksum sector of boot region `region` (0 or 1)."""
        start = region * 12 * self.b
        total = 0
        for i in range(11 * self.b):
            if i not in (106, 107, 112):
                total = (((total & 1) << 31) | (total >> 1)) + self.d[start + i] & 0xFFFFFFFF
        for at in range(start + 11 * self.b, start + 12 * self.b, 4):
            put(self.d, at, 4, total)


def volumes(files_corpus):
    """The volumes of fuzz_files, by name, without their header, with their
    drive byte."""
    found = {}
    for name in sorted(os.listdir(files_corpus)):
        if name.startswith("found-") or "broken-layout" in name or "scan" in name:
            continue
        with open(os.path.join(files_corpus, name), "rb") as f:
            data = f.read()
        found[name] = (data[0], data[3:])
    return found


def probe_drives(probe_corpus):
    """The drives of fuzz_probe, whose inputs have no header of their own:
    MBR and GPT drives of every sector size with volumes behind them."""
    drives = {}
    for name in sorted(os.listdir(probe_corpus)):
        with open(os.path.join(probe_corpus, name), "rb") as f:
            data = f.read()
        if data:
            drives[name[:12]] = data
    return drives


def first(named, prefix):
    return next(v[1] for k, v in sorted(named.items()) if k.rsplit("-", 1)[0] == prefix and SECTOR_SIZES[v[0] & 7] == 512)


def fat_faults(disk, kinds):
    """One copy of a FAT volume for each field made wrong, of the kinds
    asked for: "bpb" (the parameter block all types share), "fat32" (its
    FAT32 fields and FSInfo), "entries" (FAT entries) and "directory"."""
    out = {}

    def variant(name, change, kind="bpb"):
        if kind not in kinds:
            return
        v = Fat(disk)
        change(v)
        out[name] = v.d

    variant("jump-e9", lambda v: v.d.__setitem__(0, 0xE9))
    variant("jump-neither", lambda v: v.d.__setitem__(2, 0x00))
    variant("bytes-per-sector-768", lambda v: put(v.d, 11, 2, 768))
    variant("three-sectors-a-cluster", lambda v: v.d.__setitem__(13, 3))
    variant("no-fats", lambda v: v.d.__setitem__(16, 0))
    variant("root-entries-partial", lambda v: put(v.d, 17, 2, 17))
    variant("no-total", lambda v: (put(v.d, 19, 2, 0), put(v.d, 32, 4, 0)))
    variant("both-totals", lambda v: put(v.d, 19, 2, 100))
    variant("larger-than-disk", lambda v: put(v.d, 32, 4, 1 << 30))
    variant("media-unknown", lambda v: v.d.__setitem__(21, 0x12))
    variant("media-f9", lambda v: v.d.__setitem__(21, 0xF9))
    variant("media-fe", lambda v: v.d.__setitem__(21, 0xFE))
    variant("media-against-fat0", lambda v: v.d.__setitem__(21, 0xF0 if v.d[21] != 0xF0 else 0xF8))
    variant("hidden-sectors", lambda v: put(v.d, 28, 4, 63))
    variant("no-signature", lambda v: put(v.d, 510, 2, 0))
    ext = 64 if Fat(disk).fat32 else 36
    variant("dirty", lambda v: v.d.__setitem__(ext + 1, 0x03))
    variant("old-boot-signature", lambda v: v.d.__setitem__(ext + 2, 0x28))
    variant("no-boot-signature", lambda v: v.d.__setitem__(ext + 2, 0x00))
    variant("type-text-other", lambda v: v.d.__setitem__(slice(ext + 18, ext + 26), b"FAT32   "
                                                            if not v.fat32 else b"FAT16   "))
    variant("floppy-drive", lambda v: v.d.__setitem__(ext, 0x00))
    if Fat(disk).fat32:
        # Fields whose checks do not hang on one another, in three sets.
        variant("fat32-fields-a", lambda v: (put(v.d, 36, 4, 1), put(v.d, 40, 2, 0x0081), put(v.d, 42, 2, 0x0101),
                                             v.d.__setitem__(52, 1), put(v.d, 17, 2, 16), put(v.d, 19, 2, 16)), "fat32")
        variant("fat32-fields-b", lambda v: (put(v.d, 36, 4, 0), put(v.d, 40, 2, 0x0187), put(v.d, 44, 4, 0),
                                             put(v.d, 50, 2, 0xFFFF)), "fat32")
        variant("fat32-outside", lambda v: (put(v.d, 48, 2, 0x4000), put(v.d, 50, 2, 0x4000)), "fat32")
        variant("fat32-zeros", lambda v: (put(v.d, 48, 2, 0), put(v.d, 50, 2, 0)), "fat32")
        b = Fat(disk).b
        variant("fsinfo-signatures", lambda v: (put(v.d, b, 4, 0), put(v.d, b + 484, 4, 0), put(v.d, b + 508, 4, 0)), "fat32")
        variant("fsinfo-stale", lambda v: (put(v.d, b + 488, 4, 3), put(v.d, b + 492, 4, 1)), "fat32")
        variant("fsinfo-too-many-free", lambda v: (put(v.d, b + 488, 4, 0x7FFFFFF0), put(v.d, b + 492, 4, 0x7FFFFFF0)),
                "fat32")
        def full(v):
            # No cluster free: every entry of FAT1 from 2 to the last cluster taken.
            count = min(v.spf * v.b // 4, (le(v.d, 32, 4) - le(v.d, 14, 2) - v.d[16] * v.spf) // v.d[13] + 2)
            for n in range(2, count):
                put(v.d, v.fat1 + 4 * n, 4, 0x0FFFFFFF)
        variant("fat32-full", full, "fat32")
        variant("fsinfo-unknown", lambda v: (put(v.d, b + 488, 4, 0xFFFFFFFF), put(v.d, b + 492, 4, 0xFFFFFFFF)), "fat32")
        variant("backup-differs", lambda v: (v.d.__setitem__(6 * b + 71, ord("X")), put(v.d, 6 * b + 13, 1, 8),
                                             put(v.d, 6 * b + 510, 2, 0)), "fat32")
    else:
        variant("fat-too-small", lambda v: put(v.d, 22, 2, 1))
        variant("no-root", lambda v: put(v.d, 17, 2, 0))
    # FAT entries: reserved values, a bad cluster, one past the volume, the
    # top bits of FAT32, a cluster no file holds, FAT2 unlike FAT1.
    def fat_entries(v):
        w = v.width
        def set_entry(n, value, fat=v.fat1):
            if w == 12:
                at = fat + n * 3 // 2
                word = le(v.d, at, 2)
                word = (word & 0x000F) | (value << 4) if n & 1 else (word & 0xF000) | value
                put(v.d, at, 2, word)
            else:
                put(v.d, fat + n * w // 8, w // 8, value)
        top = (1 << min(w, 28)) - 1
        set_entry(1, 1 if w != 12 else 0xFF0)
        set_entry(40, top - 8)   # bad
        set_entry(41, top - 12)  # reserved
        set_entry(42, 1)
        set_entry(43, top - 20)  # past the volume
        set_entry(44, top)       # in use by no file
        if w == 32:
            put(v.d, v.fat1 + 45 * 4, 4, 0xF0000000 | le(v.d, v.fat1 + 45 * 4, 4))
        set_entry(3, 0, v.fat2)
    variant("fat-entries", fat_entries, "entries")
    def root_loop(v):
        # The root's cluster names itself as the next.
        if v.fat32:
            put(v.d, v.fat1 + 4 * le(v.d, 44, 4), 4, le(v.d, 44, 4))
    variant("root-loop", root_loop, "fat32")
    # Directory entries of the root: a long name's checksum and order, a
    # piece with nothing after it, short names' rules, dates, clusters.
    def long_names(v):
        pieces = v.entries(attribute=0x0F)
        if len(pieces) >= 2:
            v.d[pieces[0] + 13] ^= 0x5A
            v.d[pieces[0] + 32 + 13] ^= 0x5A
    variant("long-name-checksum", long_names, "directory")
    def long_name_order(v):
        pieces = v.entries(attribute=0x0F)
        if pieces:
            v.d[pieces[0]] = (v.d[pieces[0]] & 0xC0) | 0x03
            v.d[pieces[-1]] = 0x07
            v.d[pieces[-1] + 12] = 1
            put(v.d, pieces[-1] + 26, 2, 5)
    variant("long-name-order", long_name_order, "directory")
    def short_names(v):
        shorts = [at for at in v.entries() if v.d[at] not in (0, 0xE5) and v.d[at + 11] not in (0x0F, 0x08)]
        for i, at in enumerate(shorts[:6]):
            if i == 0:
                v.d[at] = 0x05
            elif i == 1:
                v.d[at + 1] = ord("*")
                v.d[at + 12] = 0x18
                v.d[at + 13] = 250
                v.d[at + 7] = 0x82  # a lead byte that the name's end cuts
            elif i == 2:
                put(v.d, at + 14, 2, 0xFFFF)
                put(v.d, at + 16, 2, 0x1FE0)
                put(v.d, at + 20, 2, 7)
            elif i == 3:
                v.d[at + 11] = 0xD0
                put(v.d, at + 28, 4, 99)
                put(v.d, at + 26, 2, 0)
            elif i == 4:
                put(v.d, at + 26, 2, 0xFFF0)
                v.d[at] = 0x20
                v.d[at + 1:at + 4] = b"\x82\xa0a"  # a character of code page 932, then a lowercase letter
            else:
                v.d[at + 11] = 0x20
                put(v.d, at + 26, 2, 0)
                put(v.d, at + 28, 4, 10)
        # A last piece after the last entry: a piece that leads nowhere.
        end = next((at for at in v.entries(first=0)), None)
        if end is not None:
            v.d[end:end + 32] = bytes([0x41]) + "x".encode("utf-16-le") + b"\0\0" * 4 + bytes([0x0F, 0, 0x33]) + \
                b"\xff\xff" * 6 + b"\0\0" + b"\xff\xff" * 2
    variant("short-names", short_names, "directory")
    def deleted(v):
        for at in v.entries(attribute=0x0F)[:2] + v.entries(attribute=0x20)[:1]:
            v.d[at] = 0xE5
    variant("deleted-long-name", deleted, "directory")
    def pieces(v):
        found = v.entries(attribute=0x0F)
        if len(found) >= 2:
            v.d[found[1] + 13] ^= 0x01          # unlike the piece before it
            v.d[found[0]] = 0x40                # a last piece numbered 0
        shorts = [at for at in v.entries() if v.d[at + 11] == 0x20]
        if len(shorts) >= 2:
            # Deleted pieces of two names before a deleted entry.
            a, b = shorts[0], shorts[1]
            v.d[a:a + 32] = bytes([0xE5]) + "ab".encode("utf-16-le") + bytes(6) + bytes([0x0F, 0, 0x11]) + bytes(18)
            v.d[b - 32:b] = bytes([0xE5]) + "cd".encode("utf-16-le") + bytes(6) + bytes([0x0F, 0, 0x22]) + bytes(18)
            v.d[b] = 0xE5
    variant("pieces", pieces, "directory")
    def pieces_missing(v):
        found = v.entries(attribute=0x0F)
        if len(found) >= 2:
            v.d[found[0]] = 0x43  # three pieces claimed, two there
            v.d[found[1]] = 0x02
    variant("pieces-missing", pieces_missing, "directory")
    return out


def exfat_faults(disk):
    out = {}

    def variant(name, change, checksum=True):
        v = ExFat(disk)
        change(v)
        if checksum:
            v.boot_checksum(0)
        out[name] = v.d

    variant("boot-checksum", lambda v: put(v.d, 100, 4, 0x11223344), checksum=False)
    variant("checksum-copies", lambda v: put(v.d, 11 * v.b + 40, 4, 0), checksum=False)
    variant("backup-differs", lambda v: (put(v.d, 12 * v.b + 100, 4, 1), put(v.d, 12 * v.b + 2 * v.b + 7, 1, 9)),
            checksum=False)
    # Fields whose checks do not hang on one another, two sets of them.
    variant("fields-a", lambda v: (put(v.d, 106, 2, 0x001F), v.d.__setitem__(110, 1), put(v.d, 104, 2, 0x0200),
                                   v.d.__setitem__(20, 1), put(v.d, 64, 8, 2048), put(v.d, 72, 8, 16),
                                   put(v.d, 80, 4, 8), put(v.d, 84, 4, 0), v.d.__setitem__(112, 150)))
    variant("fields-b", lambda v: (v.d.__setitem__(110, 3), put(v.d, 72, 8, 1 << 40), put(v.d, 88, 4, 1),
                                   put(v.d, 92, 4, 0xFFFFFFFF), put(v.d, 96, 4, 1)))
    variant("percent-stale", lambda v: v.d.__setitem__(112, 90))
    variant("two-fats", lambda v: (v.d.__setitem__(110, 2), put(v.d, 106, 2, 1), put(v.d, 96, 4, 0xFFFF)))
    variant("backup-no-signature", lambda v: put(v.d, 12 * v.b + 510, 2, 0), checksum=False)
    variant("shifts", lambda v: (v.d.__setitem__(108, 8), v.d.__setitem__(109, 30)))
    variant("shifts-huge", lambda v: (v.d.__setitem__(108, 70), v.d.__setitem__(109, 70)))
    variant("heap-past-volume", lambda v: put(v.d, 88, 4, 0xFFFFFF00))
    variant("label-control", lambda v: [v.d.__setitem__(slice(at + 2, at + 4), b"\x1b\x00") for at in v.entries(0x83)])
    variant("percent-unknown", lambda v: v.d.__setitem__(112, 0xFF))
    variant("jump-and-name", lambda v: (v.d.__setitem__(2, 0), v.d.__setitem__(10, ord("X"))), checksum=False)
    variant("no-signature", lambda v: put(v.d, 510, 2, 0), checksum=False)
    variant("extended-signature", lambda v: put(v.d, 2 * v.b - 4, 4, 0))
    variant("flash-parameters", lambda v: (v.d.__setitem__(slice(9 * v.b, 9 * v.b + 16), guid(FLASH)),
                                           put(v.d, 9 * v.b + 16, 4, 4 << 20),
                                           v.d.__setitem__(slice(9 * v.b + 48, 9 * v.b + 96), bytes(48))))

    def sets(v):
        files = v.entries(0x85)
        if not files:
            return
        f = files[0]
        put(v.d, f + 2, 2, 0)                 # SetChecksum
        put(v.d, f + 32 + 4, 2, 0x1234)        # NameHash
        put(v.d, f + 32 + 8, 8, 1 << 40)      # ValidDataLength beyond DataLength
        put(v.d, f + 4, 2, 0xFFFF)            # attributes with reserved bits
        put(v.d, f + 8, 4, 0xFFFFFFFF)        # a timestamp out of range
        v.d[f + 20] = 250
        v.d[f + 22] = 0x80 | 0x7C              # UTC-01:00
        v.d[f + 23] = 0x80 | 36                # UTC+09:00
        v.d[f + 32 + 1] = 0xFF                 # flags with reserved bits
        v.d[f + 64 + 1] = 1                    # a name entry's flags
        if len(files) > 1:
            g = files[1]
            v.d[g + 1] = 30                    # more secondaries than follow
            v.d[g + 32 + 3] = 60               # NameLength beyond its name entries
        if len(files) > 2:
            h = files[2]
            v.d[h + 32] = 0xC1                 # no stream extension first
        if len(files) > 3:
            v.d[files[3] + 32 + 3] = 0         # no name at all
    variant("sets", sets)

    def entries(v):
        labels = v.entries(0x83)
        if labels:
            v.d[labels[0] + 1] = 15
        bitmaps = v.entries(0x81)
        if bitmaps:
            put(v.d, bitmaps[0] + 24, 8, 1)
            v.d[bitmaps[0] + 1] = 1
        upcases = v.entries(0x82)
        if upcases:
            put(v.d, upcases[0] + 4, 4, 0)
        # After the label, the bitmap and the up-case table: a volume GUID
        # with a secondary, a vendor extension, TexFAT's padding, an unknown
        # primary, an orphan stream extension and a deleted file.
        at = v.root + 3 * 32
        v.d[at:at + 32] = bytes([0xA0, 1, 0, 0, 0, 0]) + guid(ODD) + bytes(10)
        v.d[at + 32:at + 64] = bytes([0xE0, 0]) + guid(ODD) + bytes(14)
        v.d[at + 64:at + 96] = bytes([0xA1, 0]) + bytes(30)
        v.d[at + 96:at + 128] = bytes([0x9F, 0]) + bytes(30)
        v.d[at + 128:at + 160] = bytes([0xC0, 3]) + bytes(30)
        v.d[at + 160:at + 192] = bytes([0x05, 1]) + bytes(30)
    variant("other-entries", entries)

    def directory_set(v):
        files = v.entries(0x85)
        if files:
            f = files[0]
            put(v.d, f + 4, 2, 0x10)               # a folder
            put(v.d, f + 32 + 24, 8, 1000)          # whose length is no cluster multiple
            v.d[f + 32 + 1] = 3                     # without a FAT chain
            put(v.d, f + 32 + 20, 4, 0xFFFFFFF0)    # from outside the heap
    variant("folder-set", directory_set)

    def cut_set(v):
        # A file whose set the root's last cluster cuts: its entries are
        # past what can be read.
        last = v.root + v.cluster - 32
        for at in range(v.root + 3 * 32, last, 32):
            v.d[at:at + 32] = bytes([0x1F]) + bytes(31)
        v.d[last:last + 32] = bytes([0x85, 2]) + bytes(30)
    variant("cut-set", cut_set)

    def up_case_and_names(v):
        upcases = v.entries(0x82)
        files = v.entries(0x85)
        if upcases:
            put(v.d, upcases[0] + 20, 4, 0x0FFFFFF0)   # a table that cannot be read
        if files:
            f = files[0]
            v.d[f + 32 + 3] = 1                         # one character, more name entries
            v.d[f + 32 + 1] = 3                         # contiguous
            put(v.d, f + 32 + 24, 8, 1 << 40)           # beyond the heap
    variant("up-case-unreadable", up_case_and_names)
    variant("up-case-length", lambda v: [put(v.d, at + 24, 8, 0) for at in v.entries(0x82)])
    variant("up-case-too-long", lambda v: [put(v.d, at + 24, 8, 1 << 20) for at in v.entries(0x82)])
    variant("up-case-chain-cut", lambda v: [put(v.d, v.fat1 + 4 * le(v.d, at + 20, 4), 4, 0xFFFFFFFF)
                                            for at in v.entries(0x82)])

    def contiguous_folder(v):
        # A folder of two clusters without a FAT chain, whose clusters' FAT
        # entries are free: read on from one cluster to the next.
        for f in v.entries(0x85):
            if le(v.d, f + 4, 2) & 0x10:
                first_cluster = le(v.d, f + 32 + 20, 4)
                v.d[f + 32 + 1] = 3
                put(v.d, f + 32 + 8, 8, 2 * v.cluster)
                put(v.d, f + 32 + 24, 8, 2 * v.cluster)
                put(v.d, v.fat1 + 4 * first_cluster, 4, 0)
                put(v.d, v.fat1 + 4 * (first_cluster + 1), 4, 0)
                break
    variant("contiguous-folder", contiguous_folder)
    return out


# ---- Partition tables ---------------------------------------------------------

def mbr_entry(type_, first_lba, count, status=0, chs=b"\xfe\xff\xff"):
    return struct.pack("<B3sB3sII", status, chs, type_, chs, first_lba, count)


def mbr(entries, signature=0xAA55):
    sector = bytearray(512)
    for i, entry in enumerate(entries):
        sector[446 + 16 * i:446 + 16 * (i + 1)] = entry
    put(sector, 440, 4, 0x4D6F7276)
    put(sector, 510, 2, signature)
    return sector


def disk_of(sectors, b=512):
    return bytearray(sectors * b)


def place(disk, lba, data, b=512):
    disk[lba * b:lba * b + len(data)] = data


def gpt(b=512, sectors=40, count=16, entry_size=128, parts=None, change_primary=None, change_backup=None,
        protective=None, header_size=92):
    d = disk_of(sectors, b)
    place(d, 0, protective or mbr([mbr_entry(0xEE, 1, sectors - 1, chs=b"\x00\x02\x00")]), b)
    array = bytearray(count * entry_size)
    for index, type_, first_lba, last_lba, attributes, name in parts or []:
        e = bytearray(entry_size)
        e[0:16] = guid(type_)
        e[16:32] = guid(ODD) if index != 3 else bytes(16)
        struct.pack_into("<QQQ", e, 32, first_lba, last_lba, attributes)
        n = name.encode("utf-16-le")[:72]
        e[56:56 + len(n)] = n
        array[index * entry_size:(index + 1) * entry_size] = e
    array_sectors = (len(array) + b - 1) // b
    last = sectors - 1
    for at, alt, entry_lba, change in ((1, last, 2, change_primary), (last, 1, last - array_sectors, change_backup)):
        h = bytearray(b)
        h[0:8] = b"EFI PART"
        struct.pack_into("<IIII", h, 8, 0x00010000, header_size, 0, 0)
        struct.pack_into("<QQQQ", h, 24, at, alt, 2 + array_sectors, last - array_sectors - 1)
        h[56:72] = guid(ODD)
        struct.pack_into("<QIII", h, 72, entry_lba, count, entry_size, zlib.crc32(array))
        if change:
            change(h)
        if 92 <= le(h, 12, 4) <= b:
            put(h, 16, 4, 0)
            put(h, 16, 4, zlib.crc32(bytes(h[:le(h, 12, 4)])))
        place(d, at, h, b)
        entry_lba = le(h, 72, 8)
        if entry_lba * b + len(array) <= len(d):
            d[entry_lba * b:entry_lba * b + len(array)] = array
    return d


def partition_seeds():
    out = {}
    parts = [(0, EFI, 8, 11, 0x1, "EFI\x1bシステム"), (1, BASIC, 12, 15, 0xD000000000000004, "データ"),
             (2, LINUX, 14, 20, 0x0001000000000002, "overlaps"), (3, ODD, 21, 23, 1 << 20, "no unique id"),
             (4, BASIC, 30, 28, 0, "backwards"), (5, LINUX, 3, 4, 0, "before usable")]
    out["gpt"] = (gpt(parts=parts), 512)
    out["gpt-4096"] = (gpt(b=4096, sectors=16, count=128, parts=[(0, BASIC, 8, 9, 0, "4K")]), 4096)
    out["gpt-entry-256"] = (gpt(entry_size=256, count=8, parts=parts[:2]), 512)
    out["gpt-bad-crc"] = (gpt(parts=parts[:1], change_primary=lambda h: None), 512)
    bad = bytearray(out["gpt-bad-crc"][0])
    bad[512 + 56] ^= 1
    out["gpt-bad-crc"] = (bad, 512)
    out["gpt-odd-count"] = (gpt(count=5, parts=parts[:2]), 512)

    def header(changes):
        def change(h):
            for offset, width, value in changes:
                put(h, offset, width, value)
        return change

    for name, changes in {
        "gpt-header-size-small": [(12, 4, 91)],
        "gpt-header-size-large": [(12, 4, 600)],
        "gpt-revision": [(8, 4, 0x00020000), (20, 4, 7)],
        "gpt-my-lba": [(24, 8, 5)],
        "gpt-alternate": [(32, 8, 30)],
        "gpt-usable": [(40, 8, 3), (48, 8, 500)],
        "gpt-usable-backwards": [(40, 8, 30), (48, 8, 20)],
        "gpt-entry-size": [(84, 4, 100)],
        "gpt-array-huge": [(80, 4, 0x10000)],
        "gpt-array-crc": [(88, 4, 0x12345678)],
        "gpt-array-outside": [(72, 8, 1000)],
        "gpt-array-early": [(72, 8, 1)],
        "gpt-disk-guid-zero": [(56, 8, 0), (64, 8, 0)],
        "gpt-reserved": [(100, 4, 1)],
        "gpt-last-usable-over-backup-array": [(48, 8, 36)],
    }.items():
        out[name] = (gpt(parts=parts[:2], change_primary=header(changes)), 512)
    out["gpt-backup-fields"] = (gpt(parts=parts[:2], change_backup=header([(32, 8, 5), (72, 8, 36)])), 512)
    out["gpt-entry-past-usable"] = (gpt(parts=[(0, BASIC, 8, 37, 0, "past")]), 512)
    missing = gpt(parts=parts[:2])
    missing[39 * 512:40 * 512] = bytes(512)
    out["gpt-backup-missing"] = (missing, 512)
    out["gpt-backup-array-after-header"] = (gpt(parts=parts[:2], change_backup=header([(72, 8, 39)])), 512)
    # A table made for a smaller disk: its backup where the primary names it.
    no_backup = gpt(parts=parts[:2], change_primary=header([(32, 8, 30)]))
    no_backup[39 * 512:40 * 512] = bytes(512)
    no_backup[30 * 512:31 * 512] = gpt(parts=parts[:2], change_backup=header([(24, 8, 30)]))[39 * 512:40 * 512]
    out["gpt-grown"] = (no_backup, 512)
    out["gpt-protective-wrong"] = (gpt(parts=parts[:1], protective=mbr(
        [mbr_entry(0xEE, 1, 10, status=0x80), mbr_entry(0x0C, 40, 10)])), 512)
    out["gpt-no-header"] = (gpt(change_primary=header([(0, 8, 0)]), change_backup=header([(0, 8, 0)])), 512)

    d = disk_of(40)
    place(d, 0, mbr([mbr_entry(0x0C, 2, 16, status=0x80), mbr_entry(0x06, 10, 10, status=0x12),
                     mbr_entry(0x83, 30, 0, chs=b"\x00\x00\x00"), mbr_entry(0x07, 30, 1000)]))
    out["mbr"] = (d, 512)
    for name, link in (("mbr-extended", 0x05), ("mbr-extended-odd-link", 0x83)):
        d = disk_of(48)
        place(d, 0, mbr([mbr_entry(0x06, 2, 4), mbr_entry(0x0F, 8, 40)]))
        place(d, 8, mbr([mbr_entry(0x01, 2, 4), mbr_entry(0x05, 10, 10), mbr_entry(0x83, 1, 1)]))
        place(d, 18, mbr([mbr_entry(0x0B, 2, 4), mbr_entry(link, 20, 10)]))
        place(d, 28, mbr([mbr_entry(0x0B, 2, 4), mbr_entry(0x05, 0, 10)], signature=0))
        out[name] = (d, 512)
    d = disk_of(16)
    place(d, 0, mbr([mbr_entry(0x05, 0, 8), mbr_entry(0x0F, 4, 12)]))
    place(d, 4, mbr([mbr_entry(0x06, 2, 4), mbr_entry(0x05, 1000, 10)]))
    out["mbr-chain-outside"] = (d, 512)
    d = disk_of(24)
    place(d, 0, mbr([mbr_entry(0x05, 8, 16)]))
    place(d, 8, mbr([mbr_entry(0x06, 2, 4), mbr_entry(0x05, 0, 16)]))
    out["mbr-chain-loop"] = (d, 512)
    d = disk_of(4, 4096)
    sector0 = bytearray(4096)
    sector0[:512] = mbr([mbr_entry(0x0C, 2, 10)])
    put(sector0, 4094, 2, 0xAA55)
    place(d, 0, sector0, 4096)
    out["mbr-4096"] = (d, 4096)
    return out


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if not name.startswith("found-"):
            os.remove(os.path.join(folder, name))
    for name, data in sorted(seeds.items()):
        digest = hashlib.sha1(data).hexdigest()[:12]
        with open(os.path.join(folder, name + "-" + digest), "wb") as f:
            f.write(data)


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    named = volumes(os.path.join(corpus, "fuzz_files"))
    seeds = {}
    # The volumes as they are, each once: fuzz_files has some of them twice,
    # under another header.
    kept = set()
    for name, (drive, disk) in named.items():
        if (drive, disk) in kept:
            continue
        kept.add((drive, disk))
        base = name.rsplit("-", 1)[0]
        seeds[base + "-" + name.rsplit("-", 1)[1][:6]] = bytes([drive, WALK, 0, 0]) + disk
    for name, data in probe_drives(os.path.join(corpus, "fuzz_probe")).items():
        seeds["probe-" + name] = data[:1] + bytes([WALK, 0, 0]) + data[1:]
    # Drives that fail every read after sector 0, or claim far more than they
    # hold: every decoder's unreadable paths.
    for prefix in ("fat12", "fat32", "exfat"):
        seeds[prefix + "-unreadable-drive"] = seed(first(named, prefix), condition=FAILS_AFTER_SECTOR0)
        seeds[prefix + "-huge-drive"] = seed(first(named, prefix), condition=HUGE_SIZE)
    # Volumes behind a master boot record: the partition's room, and an
    # exFAT volume's PartitionOffset.
    for prefix, type_ in (("fat12", 0x01), ("exfat", 0x07)):
        volume = first(named, prefix)
        sector0 = mbr([mbr_entry(type_, 64, (len(volume) + 511) // 512 + 8)])
        seeds[prefix + "-behind-mbr"] = seed(bytes(sector0) + bytes(63 * 512) + volume)
    exfat_volume = bytearray(first(named, "exfat"))
    put(exfat_volume, 64, 8, 64)
    seeds["exfat-behind-mbr-with-its-offset"] = seed(bytes(mbr([mbr_entry(0x07, 64, len(exfat_volume) // 512 + 8)])) +
                                                     bytes(63 * 512) + bytes(exfat_volume))
    # The parameter block's faults on the smallest volume; each type's own
    # fields and entries on its own.
    kinds = {"fat12": ("bpb", "entries", "directory"), "fat16": ("entries",),
             "fat32": ("fat32", "entries", "directory")}
    for prefix in ("fat12", "fat16", "fat32"):
        disk = first(named, prefix)
        seeds[prefix + "-as-directories"] = seed(disk, flags=AS_DIRECTORY | WALK, extra=40)
        seeds[prefix + "-without-walk"] = seed(disk, flags=0)
        for fault, faulty in fat_faults(disk, kinds[prefix]).items():
            seeds[prefix + "-" + fault] = seed(faulty)
    exfat = first(named, "exfat")
    seeds["exfat-as-directories"] = seed(exfat, flags=AS_DIRECTORY | WALK, extra=300)
    seeds["exfat-without-walk"] = seed(exfat, flags=0)
    for fault, faulty in exfat_faults(exfat).items():
        seeds["exfat-" + fault] = seed(faulty)
    for name, (disk, b) in partition_seeds().items():
        seeds[name] = seed(disk, sector_size=b)
    write(os.path.join(corpus, "fuzz_inspect"), seeds)


if __name__ == "__main__":
    main()
