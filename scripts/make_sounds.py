#!/usr/bin/python3
"""Writes the two sounds played at the end of a run: assets/ok.wav and
assets/error.wav (44.1 kHz, 16-bit, mono).

ok.wav     a short rising two-note chime (G5 then C6), about 0.35 s: each
           note a soft bell tone (fundamental with a little second and third
           partial) with a 6 ms attack and an exponential decay.
error.wav  a low falling two-tone buzz (A3 then E3), about 0.4 s: a mellow
           band-limited square wave, the two tones cross-faded.

Every sound starts and ends at silence with smooth fades, so there are no
clicks. Standard library only; the output is deterministic.

Usage: make_sounds.py [OUTPUT_DIR]   (default: assets/ beside this script's folder)
"""
import math
import os
import struct
import sys
import wave

RATE = 44100


def smooth_step(x):
    """0 -> 1 over x in [0, 1] with zero slope at both ends (raised cosine)."""
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def fade(t, length, fade_in, fade_out):
    return smooth_step(t / fade_in) * smooth_step((length - t) / fade_out)


def bell(freq, start, length, decay, total):
    """One chime note as a list of samples over the whole sound."""
    out = [0.0] * total
    partials = [(1.0, 1.0), (2.0, 0.28), (3.0, 0.08)]
    n0 = int(start * RATE)
    n = int(length * RATE)
    for k in range(n):
        if n0 + k >= total:
            break
        t = k / RATE
        env = math.exp(-t / decay) * fade(t, length, 0.006, 0.04)
        v = sum(a * math.exp(-t * (m - 1) * 6.0) * math.sin(2 * math.pi * freq * m * t)
                for m, a in partials)
        out[n0 + k] = v * env
    return out


def buzz(freq, start, length, total):
    """One buzz tone: odd harmonics up to 4 kHz, amplitude 1/m^1.5 (softer than a
    square), sagging by a third over its length."""
    out = [0.0] * total
    n0 = int(start * RATE)
    n = int(length * RATE)
    harmonics = [m for m in range(1, 40, 2) if m * freq < 4000]
    norm = sum(m ** -1.5 for m in harmonics)
    for k in range(n):
        if n0 + k >= total:
            break
        t = k / RATE
        env = fade(t, length, 0.012, 0.03) * (1.0 - 0.35 * t / length)
        v = sum(math.sin(2 * math.pi * freq * m * t) * m ** -1.5 for m in harmonics) / norm
        out[n0 + k] = v * env
    return out


def mix(*tracks):
    return [sum(s) for s in zip(*tracks)]


def write_wav(path, samples, peak):
    """Scales to the given peak (fraction of full scale), ends on silence, writes 16-bit PCM."""
    top = max(abs(s) for s in samples) or 1.0
    gain = peak / top
    frames = b''.join(struct.pack('<h', int(round(s * gain * 32767))) for s in samples)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def ok_sound():
    total = int(0.35 * RATE)
    g5, c6 = 783.99, 1046.50
    s = mix(bell(g5, 0.000, 0.20, 0.09, total),
            bell(c6, 0.110, 0.24, 0.10, total))
    return [v * fade(k / RATE, 0.35, 0.004, 0.02) for k, v in enumerate(s)]


def error_sound():
    total = int(0.40 * RATE)
    a3, e3 = 220.0, 164.81
    s = mix(buzz(a3, 0.000, 0.19, total),
            buzz(e3, 0.170, 0.23, total))
    return [v * fade(k / RATE, 0.40, 0.004, 0.02) for k, v in enumerate(s)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'assets')
    out = os.path.normpath(out)
    os.makedirs(out, exist_ok=True)
    write_wav(os.path.join(out, 'ok.wav'), ok_sound(), 0.5)
    write_wav(os.path.join(out, 'error.wav'), error_sound(), 0.45)
    for name in ('ok.wav', 'error.wav'):
        p = os.path.join(out, name)
        with wave.open(p, 'rb') as w:
            secs = w.getnframes() / w.getframerate()
        print('%s: %.3f s, %d bytes' % (p, secs, os.path.getsize(p)))


if __name__ == '__main__':
    main()
