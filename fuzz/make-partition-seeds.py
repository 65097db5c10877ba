#!/usr/bin/env python3
"""Writes the hand-made seeds of fuzz_partition into fuzz/corpus/fuzz_partition/,
and two small GPT drives into fuzz/corpus/fuzz_probe/.

Each seed is a compact disk as fuzz/PartitionFuzzer.cpp reads it: the drive
byte, the sector count, the failing sector, then placements of the bytes that
are not zero. The tables are made here from the formats' definitions, with
their CRCs, one seed for each check of the reader and each way a table goes
wrong.
   fuzz/make-partition-seeds.py [CORPUS_DIR]   (default: fuzz/corpus)
"""
import hashlib
import os
import struct
import sys
import zlib

SECTOR_SIZES = [512, 4096, 1024, 2048, 256, 520, 8, 0]
NO_FAILING = 0xFFFFFFFF

EFI = "c12a7328-f81f-11d2-ba4b-00a0c93ec93b"
BASIC = "ebd0a0a2-b9e5-4433-87c0-68b6b72699c7"
RESERVED = "e3c9e316-0b5c-4db8-817d-f92df00215ae"
LINUX = "0fc63daf-8483-4772-8e79-3d69d8477de4"
SWAP = "0657fd6d-a4ab-43c4-84e5-0933c84b4f4f"
BIOS = "21686148-6449-6e6f-744e-656564454649"
HFS = "48465300-0000-11aa-aa11-00306543ecac"
APFS = "7c3457ef-0000-11aa-aa11-00306543ecac"
ODD = "01234567-89ab-cdef-0123-456789abcdef"


def guid(text):
    h = text.replace("-", "")
    raw = bytes.fromhex(h)
    return raw[3::-1] + raw[5:3:-1] + raw[7:5:-1] + raw[8:]


class Disk:
    def __init__(self, sector_size=512, sectors=4096, check_backup=True, failing=NO_FAILING):
        self.b, self.sectors = sector_size, sectors
        self.byte = SECTOR_SIZES.index(sector_size) | (8 if check_backup else 0)
        self.failing = failing
        self.placed = []

    def place(self, lba, data, offset=0, from_end=False):
        data = bytes(data).rstrip(b"\0") or b"\0"
        self.placed.append(struct.pack("<BIHH", 1 if from_end else 0, lba, offset, len(data)) + data)

    def bytes(self):
        return struct.pack("<BII", self.byte, self.sectors, self.failing) + b"".join(self.placed)


def mbr_entry(type_, first, count, status=0):
    return struct.pack("<B3sB3sII", status, b"\xfe\xff\xff", type_, b"\xfe\xff\xff", first, count)


def mbr(entries, first_byte=0xFA, signed=True):
    """Bytes 0 to 511 of a master boot record (or extended boot record)."""
    sector = bytearray(512)
    sector[0] = first_byte
    for i, entry in enumerate(entries):
        sector[446 + 16 * i:446 + 16 * (i + 1)] = entry
    if signed:
        sector[510:512] = b"\x55\xaa"
    return sector


def gpt_entries(parts, count, size=128):
    array = bytearray(count * size)
    for index, type_, first, last, name in parts:
        e = bytearray(128)
        e[0:16] = guid(type_)
        e[16:32] = guid(ODD)
        struct.pack_into("<QQ", e, 32, first, last)
        n = name.encode("utf-16-le")[:72]
        e[56:56 + len(n)] = n
        array[index * size:index * size + 128] = e
    return bytes(array)


def gpt_header(my_lba, alt_lba, entry_lba, count, entry_size, array, size=92, signature=b"EFI PART",
               bad_crc=False, array_crc=None):
    h = bytearray(max(size, 92))
    h[0:8] = signature
    struct.pack_into("<IIII", h, 8, 0x00010000, size, 0, 0)
    struct.pack_into("<QQQQ", h, 24, my_lba, alt_lba, 34, 4062)
    h[56:72] = guid(ODD)
    crc = zlib.crc32(array) if array_crc is None else array_crc
    struct.pack_into("<QIII", h, 72, entry_lba, count, entry_size, crc)
    header_crc = zlib.crc32(bytes(h[:size]))
    struct.pack_into("<I", h, 16, header_crc ^ (1 if bad_crc else 0))
    return bytes(h)


def gpt_disk(parts, count=16, entry_size=128, sector_size=512, sectors=4096, primary=None, backup=None,
             check_backup=True, failing=NO_FAILING, protective=0xEE):
    """A GUID partition table; `primary` and `backup` override header fields."""
    d = Disk(sector_size, sectors, check_backup, failing)
    d.place(0, mbr([mbr_entry(protective, 1, min(sectors - 1, 0xFFFFFFFF))]))
    array = gpt_entries(parts, count, entry_size)
    last = sectors - 1
    array_sectors = (len(array) + sector_size - 1) // sector_size
    for which, at, alt, entry_lba in (("primary", 1, last, 2), ("backup", last, 1, last - array_sectors)):
        fields = dict(my_lba=at, alt_lba=alt, entry_lba=entry_lba, count=count, entry_size=entry_size, array=array)
        fields.update((primary if which == "primary" else backup) or {})
        d.place(at, gpt_header(**fields))
        if fields["entry_lba"] + array_sectors <= sectors:
            d.place(fields["entry_lba"], array)
    return d


def standard_parts():
    return [(0, EFI, 40, 1063, "EFI System Partition"), (1, BASIC, 1064, 2047, "データ"),
            (2, RESERVED, 2048, 2079, "Microsoft reserved partition"), (3, LINUX, 2080, 2559, ""),
            (4, SWAP, 2560, 2600, "swap"), (5, BIOS, 2601, 2610, "bios"), (6, HFS, 2611, 2700, "Mac"),
            (7, APFS, 2701, 2800, "Container"), (9, ODD, 2801, 2900, "x" * 40)]


def seeds():
    out = {}
    # No table.
    d = Disk()
    out["blank"] = d
    d = Disk()
    boot = bytearray(512)
    boot[0:3] = b"\xeb\x3c\x90"
    boot[510:512] = b"\x55\xaa"
    d.place(0, boot)
    out["boot-record-at-sector-0"] = d
    out["disk-size-unknown"] = Disk(sectors=0)
    d = Disk(sector_size=256, sectors=64)
    d.place(0, mbr([mbr_entry(6, 8, 8)])[:256])
    out["small-sector"] = d
    out["sector-0-unreadable"] = Disk(failing=0)

    # MBR.
    d = Disk(sectors=8192)
    d.place(0, mbr([mbr_entry(0x0C, 2048, 2048, 0x80), mbr_entry(6, 4096, 1024), mbr_entry(0x83, 5120, 100),
                    mbr_entry(0x07, 6000, 2000)]))
    out["mbr-four-entries"] = d
    d = Disk(sectors=8192)
    d.place(0, mbr([mbr_entry(0x0B, 2048, 0), mbr_entry(6, 8000, 1000), mbr_entry(0x99, 9000, 10),
                    mbr_entry(0x0E, 100, 3000)]))
    out["mbr-empty-outside-overlap"] = d
    d = Disk(sectors=16384)
    d.place(0, mbr([mbr_entry(0x0C, 2048, 2048), mbr_entry(0x05, 4096, 8192)]))
    d.place(4096, mbr([mbr_entry(0x06, 63, 1000), mbr_entry(0x05, 2048, 2048)], first_byte=0))
    d.place(4096 + 2048, mbr([mbr_entry(0x01, 63, 1000)], first_byte=0))
    out["mbr-two-logical"] = d
    d = Disk(sectors=16384)
    d.place(0, mbr([mbr_entry(0x0C, 2048, 2048), mbr_entry(0x0F, 4096, 8192), mbr_entry(0x85, 12000, 100)]))
    d.place(4096, mbr([mbr_entry(0x83, 63, 100), mbr_entry(0x05, 1000, 1000)], first_byte=0))
    d.place(5096, mbr([mbr_entry(0x82, 1, 100), mbr_entry(0x05, 0, 1000)], first_byte=0))
    out["mbr-chain-loop"] = d
    d = Disk(sectors=1 << 20)
    d.place(0, mbr([mbr_entry(0x05, 2048, 300000)]))
    for link in range(130):
        lba = 2048 + 2 * link
        entries = mbr([mbr_entry(0x06, 1, 1), mbr_entry(0x05, 2 * (link + 1), 2)], first_byte=0)
        d.place(lba, entries[446:512], offset=446)
    out["mbr-chain-too-long"] = d
    d = Disk(sectors=16384)
    d.place(0, mbr([mbr_entry(0x05, 4096, 8192)]))
    d.place(4096, mbr([mbr_entry(0x06, 63, 100), mbr_entry(0x05, 100000, 10)], first_byte=0))
    out["mbr-chain-outside"] = d
    d = Disk(sectors=16384)
    d.place(0, mbr([mbr_entry(0x05, 4096, 8192)]))
    d.place(4096, mbr([mbr_entry(0x06, 63, 100), mbr_entry(0x05, 200, 10)], first_byte=0))
    d.place(4296, mbr([mbr_entry(0x06, 1, 10)], first_byte=0, signed=False))
    out["mbr-chain-no-signature"] = d
    d = Disk(sectors=16384, failing=4096)
    d.place(0, mbr([mbr_entry(0x0F, 4096, 8192)]))
    out["mbr-chain-unreadable"] = d
    d = Disk(sectors=16384)
    d.place(0, mbr([mbr_entry(0x06, 2048, 4096), mbr_entry(0x05, 4096, 8192)]))
    d.place(4096, mbr([mbr_entry(0x06, 63, 100), mbr_entry(0x05, 200, 10)], first_byte=0))
    d.place(4296, mbr([mbr_entry(0x06, 1, 50000)], first_byte=0))
    out["mbr-logical-overlaps-primary"] = d
    d = Disk(sector_size=4096, sectors=4096)
    d.place(0, mbr([mbr_entry(0x0C, 256, 1024)]))
    out["mbr-4096"] = d
    d = Disk(sector_size=4096, sectors=4096)
    d.place(0, mbr([mbr_entry(0x0C, 256, 1024)], signed=False))
    d.place(0, b"\x55\xaa", offset=4094)
    out["mbr-4096-signed-at-end"] = d
    d = Disk(sectors=16384)
    d.place(0, mbr([mbr_entry(0x05, 4096, 8192)]))
    d.place(4096, mbr([mbr_entry(0, 0, 0), mbr_entry(0x05, 200, 10)], first_byte=0))
    d.place(4296, mbr([mbr_entry(0x06, 1, 10)], first_byte=0))
    out["mbr-chain-record-without-logical"] = d
    out["sector-size-zero"] = Disk(sector_size=0, sectors=64)
    d = Disk(sectors=1)
    d.place(0, mbr([mbr_entry(0xEE, 1, 100)]))
    out["gpt-one-sector"] = d

    # GPT: good, then each check of the primary failing with a good backup.
    out["gpt-primary"] = gpt_disk(standard_parts())
    out["gpt-primary-no-backup-check"] = gpt_disk(standard_parts(), check_backup=False)
    out["gpt-4096"] = gpt_disk(standard_parts(), sector_size=4096, sectors=4096)
    out["gpt-entry-size-256"] = gpt_disk(standard_parts(), count=16, entry_size=256)
    out["gpt-header-512-bytes"] = gpt_disk(standard_parts(), primary=dict(size=512))
    out["gpt-128-entries"] = gpt_disk(standard_parts(), count=128)
    faults = {
        "signature": dict(signature=b"EFI PARU"),
        "header-size-small": dict(size=91),
        "header-size-large": dict(size=516),
        "header-crc": dict(bad_crc=True),
        "own-lba": dict(my_lba=2),
        "entry-size-small": dict(entry_size=64),
        "entry-size-odd": dict(entry_size=200),
        "array-too-large": dict(count=8193, entry_size=128),
        "array-outside": dict(entry_lba=4095 - 1),
        "array-lba-outside": dict(entry_lba=1 << 40),
        "array-crc": dict(array_crc=0x12345678),
    }
    for name, fields in faults.items():
        primary = dict(fields)
        if name == "header-size-large":
            primary["size"] = 92
        d = gpt_disk(standard_parts(), primary=primary)
        if name == "header-size-large":
            # A header size beyond the sector, with a CRC that would pass.
            h = bytearray(gpt_header(1, 4095, 2, 16, 128, gpt_entries(standard_parts(), 16)))
            struct.pack_into("<I", h, 12, 516)
            d.place(1, h)
        out["gpt-primary-" + name] = d
    out["gpt-primary-unreadable"] = gpt_disk(standard_parts(), failing=1)
    out["gpt-primary-array-unreadable"] = gpt_disk(standard_parts(), failing=3)
    out["gpt-no-entries"] = gpt_disk([], count=0)
    # Both headers bad, or the backup bad behind a good primary.
    out["gpt-both-bad"] = gpt_disk(standard_parts(), primary=dict(bad_crc=True), backup=dict(signature=b"NOT PART"))
    out["gpt-backup-bad"] = gpt_disk(standard_parts(), backup=dict(array_crc=1))
    out["gpt-two-sectors"] = gpt_disk([], count=0, sectors=2)
    # A table copied onto a larger disk: the backup where the smaller one
    # ended, named by the primary's AlternateLBA; and so with a bad primary.
    for name, primary in (("gpt-grown", None), ("gpt-grown-primary-crc", dict(bad_crc=True))):
        d = gpt_disk(standard_parts(), primary=primary)
        d.sectors = 8192
        out[name] = d
    # Entries that the rows leave out, and overlapping ones.
    bad = [(0, BASIC, 100, 99, "empty"), (1, BASIC, 4000, 5000, "outside"), (2, BASIC, 40, 1000, "a"),
           (3, LINUX, 500, 600, "b"), (4, LINUX, 900, 1200, "c"), (5, BASIC, 1 << 62, (1 << 62) + 5, "far")]
    out["gpt-bad-entries"] = gpt_disk(bad)
    # Every LBA from 0 to the largest: a sector count of 2^64, which wraps to 0.
    out["gpt-entry-every-lba"] = gpt_disk([(0, BASIC, 0, (1 << 64) - 1, "every"), (1, LINUX, 40, 99, "a")])
    return out


def probe_seeds():
    """Whole small GPT drives for fuzz_probe (fuzz/CFuzzDisk.h): the drive
    byte for 512-byte sectors, then the disk from byte 0. A Microsoft reserved
    partition, then a FAT12 volume; and the same without the volume."""
    out = []
    for with_volume in (True, False):
        sectors = 64
        disk = bytearray(sectors * 512)
        disk[0:512] = mbr([mbr_entry(0xEE, 1, sectors - 1)])
        parts = [(0, RESERVED, 34, 39, "Microsoft reserved partition"), (1, BASIC, 40, 59, "Basic data partition")]
        array = gpt_entries(parts, 4)
        for at, alt, entry_lba in ((1, sectors - 1, 2), (sectors - 1, 1, sectors - 2)):
            disk[at * 512:at * 512 + 92] = gpt_header(at, alt, entry_lba, 4, 128, array)
            disk[entry_lba * 512:entry_lba * 512 + len(array)] = array
        if with_volume:
            boot = bytearray(512)
            boot[0:3] = b"\xeb\x3c\x90"
            struct.pack_into("<BHBHHBH", boot, 13, 1, 1, 2, 16, 20, 0xF8, 1)
            boot[510:512] = b"\x55\xaa"
            disk[40 * 512:41 * 512] = boot
        out.append(bytes([0]) + bytes(disk))
    return out


def write(folder, seeds_):
    os.makedirs(folder, exist_ok=True)
    for data in seeds_:
        with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
            f.write(data)


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "corpus")
    write(os.path.join(corpus, "fuzz_partition"), [disk.bytes() for _, disk in sorted(seeds().items())])
    write(os.path.join(corpus, "fuzz_probe"), probe_seeds())


if __name__ == "__main__":
    main()
