#!/usr/bin/env python3
"""Cuts the seed inputs of the fuzz targets out of disk images.

Called by scripts/make-fuzz-corpus with the folder of images, their list
(name, sector size, first partition sector or 0, one image a line) and the
output folder. Each seed holds the drive byte, the target's header and only
the sectors of the image the target reads, laid out as fuzz/CFuzzDisk.cpp
places them: sector 0 first, the rest at the first partition's start.
"""
import hashlib
import os
import struct
import sys

SECTOR_SIZES = [512, 4096, 1024, 2048, 256, 520, 8, 24]
FARTHEST_VOLUME = 8 << 20
# Conditions of the drive byte, bits 5-7.
HUGE_SIZE, FAILS_AFTER_SECTOR0, FAILS_GEOMETRY, MEDIUM_CHANGED = 4, 5, 6, 7


def drive_byte(sector_size, media=0, condition=0):
    return bytes([SECTOR_SIZES.index(sector_size) | media << 3 | condition << 5])


def lay_out(disk_input, b):
    """The disk the fuzz target makes of an input (fuzz/CFuzzDisk.cpp)."""
    if len(disk_input) > b and len(disk_input) >= 458:
        start = struct.unpack_from("<I", disk_input, 454)[0] * b
        if b < start <= FARTHEST_VOLUME:
            return disk_input[:b] + bytes(start - b) + disk_input[b:]
    return disk_input


class Image:
    def __init__(self, folder, name, b, start):
        with open(os.path.join(folder, name + ".img"), "rb") as f:
            self.data = f.read()
        self.name, self.b, self.v = name, b, start * b
        boot = self.data[self.v:self.v + b]
        self.fat = boot[0] == 0xEB and boot[3:8] != b"EXFAT"
        if self.fat:
            spc, reserved, fats, entries = boot[13], *struct.unpack_from("<H", boot, 14), boot[16], \
                *struct.unpack_from("<H", boot, 17)
            spf = struct.unpack_from("<H", boot, 22)[0] or struct.unpack_from("<I", boot, 36)[0]
            self.fat1 = self.v + reserved * b
            self.fat2 = self.fat1 + spf * b
            self.root = self.fat1 + fats * spf * b
            self.data_start = self.root + entries * 32
        self.exfat = boot[3:11] == b"EXFAT   "
        if self.exfat:
            fat_offset, fat_length, heap, _, root_cluster = struct.unpack_from("<IIIII", boot, 80)
            cluster = 1 << (boot[108] + boot[109])
            self.fat1 = self.v + fat_offset * b
            self.fat2 = self.fat1 + fat_length * b
            self.data_start = self.v + heap * b
            self.root = self.data_start + (root_cluster - 2) * cluster

    def signed(self):
        """The same image with the signature also at the end of sector 0
        and of the boot sector: a medium of 4096-byte sectors carries it at
        byte 510 only, where the probe, which looks at the sector's last two
        bytes, never finds it."""
        twin = Image.__new__(Image)
        twin.__dict__.update(self.__dict__)
        data = bytearray(self.data)
        for sector in {0, self.v}:
            data[sector + self.b - 2:sector + self.b] = b"\x55\xaa"
        twin.data, twin.name = bytes(data), self.name + "-signed"
        return twin

    def disk(self, upto):
        """Sector 0 and the volume's bytes up to `upto` (a drive address)."""
        upto = max(upto, self.b)
        if self.v == 0:
            result = self.data[:upto]
        else:
            result = self.data[:self.b] + self.data[self.v:upto]
        # The target must see the image's own bytes where it reads them.
        laid = lay_out(result, self.b)
        assert laid == self.data[:len(laid)], self.name
        return result


def write(folder, content):
    os.makedirs(folder, exist_ok=True)
    name = hashlib.sha1(content).hexdigest()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def hand_made(image, new_b):
    """A superfloppy's boot sector resized to another sector size, with the
    signature moved to its end, so that odd sizes find a boot record too."""
    boot = bytearray(image.data[:512])[:min(512, new_b)]
    boot += bytes(new_b - len(boot))
    boot[new_b - 2:new_b] = b"\x55\xaa"
    return bytes(boot)


def patched(content, offset, value):
    data = bytearray(content)
    data[offset:offset + len(value)] = value
    return bytes(data)


def probe_seeds(out, images):
    folder = os.path.join(out, "fuzz_probe")
    for im in images:
        write(folder, drive_byte(im.b) + im.disk(im.v + 2 * im.b))
    floppy, mbr = images[0], next(im for im in images if im.v != 0 and im.b == 512)
    for condition in (HUGE_SIZE, FAILS_AFTER_SECTOR0, FAILS_GEOMETRY, MEDIUM_CHANGED):
        write(folder, drive_byte(512, 0, condition) + mbr.disk(mbr.v + mbr.b))
    for media in (1, 2, 3):
        write(folder, drive_byte(512, media) + floppy.disk(512))
    for size in (1024, 2048, 520, 256, 24):
        write(folder, drive_byte(size) + hand_made(floppy, size))
    boot = floppy.disk(512)
    write(folder, drive_byte(512))                                   # an empty medium
    write(folder, drive_byte(512) + boot[:100])                      # shorter than a sector
    write(folder, drive_byte(512) + patched(boot, 0, b"\xe9"))       # no short jump
    write(folder, drive_byte(512) + patched(boot, 14, b"\0\0"))      # no reserved sectors
    write(folder, drive_byte(512) + patched(boot, 13, b"\0"))        # clusters of no sectors
    write(folder, drive_byte(512) + patched(boot, 32, b"\x40\x0b\0\0"))  # both total sector forms
    empty_entry = patched(mbr.disk(mbr.b), 454, b"\0\0\0\0")
    write(folder, drive_byte(512) + empty_entry)                     # a master boot record, no partition
    exfat = next(im for im in images if im.exfat and im.v == 0).disk(512)
    for offset, value in ((3, b"EXFAX"),                            # another name
                          (1, b"\x3c"),                             # another jump
                          (510, b"\0\0"),                           # no signature
                          (108, b"\x0c"),                           # sectors of 4096 bytes on a 512-byte drive
                          (108, b"\x08"),                           # a shift below any sector size
                          (108, b"\x28"),                           # a shift past any 32-bit size
                          (109, b"\x1e"),                           # clusters of a gigabyte and more
                          (72, b"\0\x01\0\0\0\0\0\0"),                    # a volume shorter than its heap
                          (72, b"\xff" * 8),                        # a volume past any address
                          (92, b"\xff\xff\xff\x0f"),                 # more clusters than the volume holds
                          (96, b"\x01\0\0\0"),                       # a root cluster below the heap
                          (96, b"\xff\xff\0\0")):                    # a root cluster past the heap
        write(folder, drive_byte(512) + patched(exfat, offset, value))
    write(folder, drive_byte(256) + exfat[:256])                     # a sector too small for the test


def exfat_directory():
    """A sector of exFAT directory entries of every kind: the volume label,
    the allocation bitmap and up-case table, a file set with a Japanese long
    name, the same set deleted, a type no volume of today holds, and the end
    of the directory."""
    def entry(kind, body):
        return bytes([kind]) + body + bytes(31 - len(body))
    name = "日本語のファイル名がとても長い.txt".encode("utf-16-le")
    pieces = [name[i:i + 30] for i in range(0, len(name), 30)]
    timestamp = struct.pack("<I", (31 << 25) | (4 << 21) | (7 << 16) | (10 << 11) | (4 << 5))
    file_set = [entry(0x85, bytes([1 + len(pieces), 0, 0]) + struct.pack("<H", 0x20) + bytes(2) +
                      timestamp * 3),
                entry(0xC0, bytes([0x03, 0, len(name) // 2, 0, 0]) + bytes(2) + struct.pack("<Q", 5000) +
                      bytes(4) + struct.pack("<IQ", 7, 8192))]
    file_set += [entry(0xC1, bytes([0]) + piece) for piece in pieces]
    # deleted, and its stream marked as following the FAT chain
    deleted = [bytes([e[0] & 0x7F]) + (b"\x01" if e[0] == 0xC0 else e[1:2]) + e[2:] for e in file_set]
    label = entry(0x83, bytes([7]) + "MORVANE".encode("utf-16-le"))
    bitmap = entry(0x81, bytes(19) + struct.pack("<IQ", 2, 192))
    upcase = entry(0x82, bytes(3) + struct.pack("<I", 0xE619D30D) + bytes(12) + struct.pack("<IQ", 3, 5836))
    other = entry(0xA0, b"\x01")
    other_deleted = entry(0x20, b"\x01")
    no_label = entry(0x83, b"")
    sector = label + bitmap + upcase + b"".join(file_set) + b"".join(deleted) + other + other_deleted + no_label
    return sector + bytes(512 - len(sector))


def page_text_seeds(out, images):
    folder = os.path.join(out, "fuzz_page_text")
    limit = 96 * 1024  # a seed of at most this much disk
    for im in images:
        choice_of_button = 3 << 3
        regions = [(0, im.v)]
        if im.fat or im.exfat:
            regions += [(1, im.fat1), (2, im.fat2), (3, im.root), (4, im.data_start)]
        for region, address in regions:
            if address - im.v + 2 * im.b > limit:
                continue
            write(folder, drive_byte(im.b) + bytes([region | choice_of_button, 0]) + im.disk(address + 2 * im.b))
        if im.fat and im.fat1 - im.v + 3 * im.b <= limit:
            # the second FAT sector: FAT12 entries straddle sector borders
            write(folder, drive_byte(im.b) + bytes([1 | choice_of_button, 1]) + im.disk(im.fat1 + 3 * im.b))
    floppy = images[0]
    for interpretation in (0, 1, 2):
        write(folder, drive_byte(512) + bytes([interpretation << 3 | 3, 0]) + floppy.disk(floppy.root + 512))
        for size in (520, 24, 8, 1024):
            write(folder, drive_byte(size) + bytes([interpretation << 3 | 5, 0]) + floppy.disk(floppy.root + 2048))
    # an odd sector size that still finds the boot record, its FAT rows and
    # directory rows in partial rows
    fat16 = next(im for im in images if im.name == "fat16-superfloppy")
    for im in (floppy, fat16):
        odd = hand_made(im, 520) + im.data[512:im.root + 1040]
        for region in (1, 3):
            write(folder, drive_byte(520) + bytes([region | 3 << 3, 0]) + odd)
    # exFAT rows: a real boot sector moved to a volume of a few sectors (the
    # FAT in sector 2, the heap from sector 3 with the root directory first),
    # so that the seed stays small; the FAT, the root directory with entries
    # of every kind, and the heap
    boot = next(im for im in images if im.exfat and im.v == 0).data[:512]
    small = patched(boot, 72, struct.pack("<QIIIII", 16, 2, 1, 3, 8, 2) + boot[96 + 4:108] + b"\x09\x00\x01")
    fat = struct.pack("<IIIIII", 0xFFFFFFF8, 0xFFFFFFFF, 0xFFFFFFFF, 4, 0xFFFFFFFF, 0) + bytes(488)
    disk = small + bytes(512) + fat + exfat_directory()
    for region in (1, 3, 4):
        write(folder, drive_byte(512) + bytes([region | 3 << 3, 0]) + disk)
    # exFAT's directory rows over the partial rows of an odd sector size
    floppy = images[0]
    odd = hand_made(floppy, 520) + floppy.data[512:floppy.root + 1040]
    write(folder, drive_byte(520) + bytes([3 | 3 << 3 | 0x80, 0]) + odd)
    write(folder, drive_byte(24) + bytes([5 | 2 << 3 | 0x80, 0]) + floppy.disk(2048))
    # a short name whose first character begins with byte 0xE5, kept as 0x05
    root = floppy.disk(floppy.root + 512)
    at = root.index(b"README  TXT")
    write(folder, drive_byte(512) + bytes([3 | 3 << 3, 0]) + patched(root, at, b"\x05"))
    # the FAT column outside the FATs, without drive info, and columns
    # without producers
    for im in (floppy, fat16):
        for view in (0 | 1 << 3, 3 | 1 << 3, 1 | 3 << 3 | 0x40, 3 | 3 << 3 | 0x20, 1 | 3 << 3 | 0x20):
            write(folder, drive_byte(512) + bytes([view, 0]) + im.disk(im.root + 1024))


def location_label_seeds(out, images):
    folder = os.path.join(out, "fuzz_location_label")
    for im in images:
        for step in (0, 1, 0xFF):
            write(folder, drive_byte(im.b) + bytes([step]) + im.disk(im.v + im.b))
    floppy = images[0]
    write(folder, drive_byte(520) + b"\0" + hand_made(floppy, 520))
    write(folder, drive_byte(512, 0, FAILS_GEOMETRY) + b"\0" + floppy.disk(512))


def navigation_seeds(out, images):
    folder = os.path.join(out, "fuzz_navigation")
    for im in images:
        write(folder, drive_byte(im.b) + struct.pack("<iqB", 2, im.v, 4) + im.disk(im.v + im.b))
        write(folder, drive_byte(im.b) + struct.pack("<iqB", 100, -1, 0x83) + im.disk(im.v + im.b))
    floppy = images[0]
    end = len(floppy.data)
    write(folder, drive_byte(512) + struct.pack("<iqB", 1, end - 1024, 3) + floppy.disk(512))
    write(folder, drive_byte(512, 0, HUGE_SIZE) + struct.pack("<iqB", -5, 0, 0x81) + floppy.disk(512))


def address_seeds(out):
    folder = os.path.join(out, "fuzz_address")
    texts = [b"1234", b"1fe", b"1FF", b"ABCDEF", b"", b"0x10", b"10 ", b"10000000000000200",
             b"8000000000000000", b"ffffffffffffffff", b"\x82\x4f", b"440800"]
    for size in (512, 4096, 520):
        for text in texts:
            write(folder, struct.pack("<I", size) + text)


def code_page_seeds(out):
    folder = os.path.join(out, "fuzz_code_page")
    samples = ["README.TXT", "Long file name.txt", "日本語のファイル.txt", "ｶﾀｶﾅ①"]
    for room in (0, 13, 26, 39):
        for text in samples:
            write(folder, bytes([room]) + text.encode("cp932"))
            write(folder, bytes([room]) + text.encode("utf-16-le"))


def main():
    folder, listing, out = sys.argv[1:4]
    images = []
    with open(listing) as f:
        for line in f:
            name, b, start = line.split()
            image = Image(folder, name, int(b), int(start))
            images.append(image)
            if image.b > 512:
                images.append(image.signed())
    probe_seeds(out, images)
    page_text_seeds(out, images)
    location_label_seeds(out, images)
    navigation_seeds(out, images)
    address_seeds(out)
    code_page_seeds(out)


if __name__ == "__main__":
    main()
