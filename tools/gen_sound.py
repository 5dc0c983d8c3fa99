#!/usr/bin/env python3
"""Writes assets/sounds/click.wav: a short, soft UI click (44.1 kHz, 16-bit mono).

Usage: python3 tools/gen_sound.py [assets-dir]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
LENGTH = 0.06


def click_samples():
    rng = random.Random("click")
    n = int(RATE * LENGTH)
    out = []
    lp = 0.0
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.0015)
        body = math.exp(-t / 0.012)
        # a damped low tone gives the "tock", a little filtered noise the tap
        tone = math.sin(2 * math.pi * 1750 * t) * 0.55 + math.sin(2 * math.pi * 880 * t) * 0.35
        lp += 0.35 * (rng.uniform(-1, 1) - lp)
        noise = lp * math.exp(-t / 0.004)
        fade = min(1.0, (n - i) / (RATE * 0.01))  # no step at the end
        out.append(0.42 * attack * fade * (tone * body + 0.6 * noise))
    return out


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    folder = os.path.join(assets, "sounds")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "click.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in click_samples()))
    print("wrote", path)


if __name__ == "__main__":
    main()
