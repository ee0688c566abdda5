#!/usr/bin/python3
"""Ear-equivalent comparison of two renders of one song: their durations and
the correlation of their loudness envelopes (RMS over 50 ms windows, mono),
over the length they share. Reads 16-bit PCM or 32-bit float WAV files.

usage: compare_renders.py REFERENCE.wav OTHER.wav [--window-ms 50]
"""
import argparse
import struct
import sys

import numpy as np


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos = 12
    fmt = None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif chunk == b"data":
            tag, channels, rate, _, _, bits = fmt
            if tag == 3 or (tag == 0xFFFE and bits == 32):
                samples = np.frombuffer(body, dtype="<f4").astype(np.float64)
            elif bits == 16:
                samples = np.frombuffer(body[:len(body) // 2 * 2], dtype="<i2") / 32768.0
            else:
                sys.exit(f"{path}: unsupported sample format")
            frames = samples[:len(samples) // channels * channels].reshape(-1, channels)
            return frames.mean(axis=1), rate
        pos += 8 + size + (size & 1)
    sys.exit(f"{path}: no data chunk")


def envelope(mono, rate, window_ms):
    window = max(1, int(rate * window_ms / 1000))
    count = len(mono) // window
    blocks = mono[:count * window].reshape(count, window)
    return np.sqrt((blocks ** 2).mean(axis=1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference")
    parser.add_argument("other")
    parser.add_argument("--window-ms", type=float, default=50)
    args = parser.parse_args()
    a, rate_a = read_wav(args.reference)
    b, rate_b = read_wav(args.other)
    env_a = envelope(a, rate_a, args.window_ms)
    env_b = envelope(b, rate_b, args.window_ms)
    n = min(len(env_a), len(env_b))
    corr = float(np.corrcoef(env_a[:n], env_b[:n])[0, 1]) if n > 1 else float("nan")
    level = 20 * np.log10(env_b[:n].mean() / env_a[:n].mean()) if n else float("nan")
    print(f"duration {len(a) / rate_a:8.3f} s vs {len(b) / rate_b:8.3f} s; "
          f"envelope correlation over {n * args.window_ms / 1000:.1f} s: {corr:.3f}; "
          f"level difference {level:+.1f} dB")


if __name__ == "__main__":
    main()
