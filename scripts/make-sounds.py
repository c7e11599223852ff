#!/usr/bin/env python3
"""Writes the game's sound effects and music loop as small WAV files.

The tones are synthesized so the project carries no third-party audio. Re-run after
editing a sound; the output is deterministic (fixed noise seed), so unchanged sounds
produce identical files.

    scripts/make-sounds.py [output-dir]      (default: assets/Resources)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 11025


def envelope(i, n, attack=0.01, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    tail = (n - i) / RATE
    r = min(1.0, tail / release) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.1, shape="sine", slide=0.0):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq + slide * i / n
        phase += 2 * math.pi * f / RATE
        s = math.sin(phase) if shape == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.6
        out.append(s * volume * envelope(i, n, attack, release))
    return out


def noise(seconds, volume, seed, release=0.1):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    return [rng.uniform(-1, 1) * volume * envelope(i, n, 0.001, release) for i in range(n)]


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def concat(*parts):
    return [s for p in parts for s in p]


def note(name):
    semis = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


def write(path, samples, bits):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(RATE)
        clipped = [max(-1.0, min(1.0, s)) for s in samples]
        if bits == 8:
            w.writeframes(bytes(int(round(s * 127)) + 128 for s in clipped))
        else:
            w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in clipped))


def bgm():
    # Two bars of a soft arpeggio over a bass note; the loop point falls on a bar line.
    beat = 0.25
    melody = ["C5", "E5", "G5", "E5", "A4", "C5", "E5", "C5"]
    bass = ["C3", "A2"]
    lead = concat(*(tone(note(n), beat, 0.25, 0.01, 0.12) for n in melody))
    low = concat(*(tone(note(n), beat * 4, 0.2, 0.02, 0.2) for n in bass))
    return mix(lead, low)


SOUNDS = {
    "bgm": (bgm, 8),
    "win": (lambda: concat(*(tone(note(n), 0.12, 0.45, 0.005, 0.06) for n in ["C5", "E5", "G5"]),
                           tone(note("C6"), 0.3, 0.45, 0.005, 0.25)), 8),
    "Button": (lambda: tone(1200, 0.05, 0.5, 0.001, 0.04, "square"), 16),
    "shot": (lambda: mix(noise(0.12, 0.4, 7, 0.1), tone(140, 0.15, 0.6, 0.001, 0.12, slide=-60)), 16),
    "inHole": (lambda: concat(tone(520, 0.08, 0.5, 0.002, 0.04), tone(780, 0.18, 0.5, 0.002, 0.15)), 16),
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Resources")
    os.makedirs(out_dir, exist_ok=True)
    for name, (make, bits) in SOUNDS.items():
        path = os.path.normpath(os.path.join(out_dir, name + ".wav"))
        write(path, make(), bits)
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
