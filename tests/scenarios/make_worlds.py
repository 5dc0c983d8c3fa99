#!/usr/bin/env python3
"""Makes N worlds in a game folder for the worlds page's tests: "World 1" played most recently,
each a day older than the one before, each with a picture (a baseline JPEG of flat 8x8 blocks in
the world's own colour) except every fifth; world 3's picture is damaged.

Run: make_worlds.py GAME_FOLDER N
"""
import os
import struct
import sys
import time


def jpeg(width, height, colour):
    """A valid baseline JPEG: 4:4:4 YCbCr, quantisation 1, every block flat (DC only)."""
    def seg(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    r, g, b = colour
    ycc = [0.299 * r + 0.587 * g + 0.114 * b,
           128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
           128 + 0.5 * r - 0.418688 * g - 0.081312 * b]
    out = b"\xff\xd8"
    out += seg(0xDB, b"\x00" + b"\x01" * 64)
    out += seg(0xC0, struct.pack(">BHHB", 8, height, width, 3) + b"".join(
        struct.pack(">BBB", c + 1, 0x11, 0) for c in range(3)))
    # DC: categories 0..11, every code four bits; AC: only end-of-block, one bit.
    out += seg(0xC4, b"\x00" + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12)))
    out += seg(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    out += seg(0xDA, b"\x03" + b"".join(struct.pack(">BB", c + 1, 0x00) for c in range(3)) + b"\x00\x3f\x00")
    bits = []
    previous = [0, 0, 0]
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    for n in range(blocks):
        for c in range(3):
            # A little shading across the picture so it is not one colour.
            value = ycc[c] if c else min(255, ycc[0] + (n % 4) * 6)
            dc = int(round(8 * (value - 128)))
            diff, previous[c] = dc - previous[c], dc
            size = abs(diff).bit_length()
            bits += [int(x) for x in format(size, "04b")]
            if size:
                magnitude = diff if diff > 0 else diff + (1 << size) - 1
                bits += [int(x) for x in format(magnitude, "0%db" % size)]
            bits.append(0)  # end of block
    bits += [1] * (-len(bits) % 8)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    return out + bytes(data) + b"\xff\xd9"


def main(folder, count):
    worlds = os.path.join(folder, "minecraftWorlds")
    now = time.time()
    for i in range(1, count + 1):
        world = os.path.join(worlds, "world%02d" % i)
        os.makedirs(os.path.join(world, "db"), exist_ok=True)
        with open(os.path.join(world, "levelname.txt"), "w") as f:
            f.write("World %d" % i)
        if i % 5:
            colour = ((i * 53) % 200 + 30, (i * 97) % 200 + 30, (i * 31) % 200 + 30)
            picture = jpeg(160, 90, colour)
            if i == 3:
                picture = picture[:200]  # cut off: damaged
            with open(os.path.join(world, "world_icon.jpeg"), "wb") as f:
                f.write(picture)
        log = os.path.join(world, "db", "000003.log")
        open(log, "w").close()
        played = now - i * 86400
        os.utime(log, (played, played))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
