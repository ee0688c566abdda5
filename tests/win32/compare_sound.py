#!/usr/bin/python3
"""Compares what the sound device played with a render of the song.

  compare_sound.py PLAYED.raw REFERENCE.wav

PLAYED is the recording (16-bit stereo at 44100 Hz, no header), REFERENCE a
16-bit stereo WAV of the same song from its start. Leading silence is
dropped from both; then every frame the recording holds up to its trailing
silence must equal the reference's, and there must be at least MIN_SECONDS
of them (the run plays 28.57 s).

Exit status 0 when equal; 2 when the only difference is silence inserted by
the sink (it ran dry and played nothing for a moment, then went on where it
was: with the silent frames left out of both, they are equal), which says
the host was too busy, not that the intro played something else; 1
otherwise."""
import sys

import numpy as np

RATE = 44100
MIN_SECONDS = 28.0


def frames(data):
    return np.frombuffer(data[: len(data) // 4 * 4], dtype="<i2").reshape(-1, 2)


def sounding(a):
    """The first and one past the last frame that is not silent."""
    nz = np.nonzero(np.any(a != 0, axis=1))[0]
    return (int(nz[0]), int(nz[-1]) + 1) if len(nz) else (0, 0)


def only_gaps(heard, reference):
    """Whether the recording is the reference with runs of silence put in."""
    sound = heard[np.any(heard != 0, axis=1)]
    expected = reference[np.any(reference != 0, axis=1)][: len(sound)]
    gaps = np.count_nonzero(np.diff(np.all(heard == 0, axis=1).astype(np.int8)) == 1)
    equal = len(expected) == len(sound) and np.array_equal(sound, expected)
    print("with the silent frames left out: %s (%d gaps)" % ("equal" if equal else "different", gaps))
    return equal


def main():
    played = frames(open(sys.argv[1], "rb").read())
    wav = open(sys.argv[2], "rb").read()
    reference = frames(wav[44:])
    start, end = sounding(played)
    ref_start, _ = sounding(reference)
    heard = played[start:end]
    expected = reference[ref_start:ref_start + len(heard)]
    print("recorded %.3f s: %.3f s of leading silence, %.3f s sounding"
          % (len(played) / RATE, start / RATE, len(heard) / RATE))
    if len(heard) / RATE < MIN_SECONDS:
        print("too short")
        return 1
    if len(expected) < len(heard):
        print("the reference is shorter than the recording")
        return 1
    differ = np.nonzero(np.any(heard != expected, axis=1))[0]
    if len(differ):
        first = int(differ[0])
        print("%d frames differ, the first at %.4f s: played %s, rendered %s"
              % (len(differ), first / RATE, heard[first].tolist(), expected[first].tolist()))
        return 2 if only_gaps(heard, reference[ref_start:]) else 1
    print("bit for bit equal to the render")
    return 0


if __name__ == "__main__":
    sys.exit(main())
