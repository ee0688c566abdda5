#!/usr/bin/python3
"""Checks what the soak recorded.

The picture: each grab of the window (160x120 grey, ten a second) is named
by the captured tick it is closest to. A grab at time t showing tick k says
that the run it belongs to began at t - k/70; the grabs of one run agree on
that start, a restart moves it on by one run's length, and each run's grabs
reach from its first ticks to its last.

The memory: the resident size of the last run is no more than a little above
that of the first.

The sound: the bytes the disk driver wrote, after any leading silence, equal
xmrender's render of the embedded song, frame for frame, for all of their
length but any trailing silence after the device was reset."""
import argparse
import os
import sys
import wave

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view
from PIL import Image

TICK_RATE = 70.0
RUN_TICKS = 2000
RUN_SECONDS = RUN_TICKS / TICK_RATE
GRAB_RATE = 10.0
CELLS_WIDE, CELLS_HIGH = 160, 120
# How far a grab is from a captured tick: the grey levels' absolute
# difference over their sum, 0 for the same picture, 1 for pictures that do
# not overlap at all (and for the black window before the first frame).
MATCH_LIMIT = 0.25
# A run starts over only from its last ticks, and a grab moves on from its
# predecessor by the time between them and at most this many ticks more.
SLACK_TICKS = 25


def cells(grey):
    """A 640x480 grey picture as 160x120 cell means, as the grabs are taken:
    the rasterisers of the window's GL and the capture's differ a little at
    line edges."""
    g = grey.astype(np.float32).reshape(CELLS_HIGH, 4, CELLS_WIDE, 4)
    return g.mean(axis=(1, 3)).ravel()


def load_references(folder):
    ticks, pictures = [], []
    for name in sorted(os.listdir(folder)):
        if name.startswith("tick-") and name.endswith(".png"):
            ticks.append(int(name[5:9]))
            pictures.append(cells(np.asarray(Image.open(os.path.join(folder, name)).convert("L"))))
    return np.array(ticks), np.stack(pictures)


def distances(path, references):
    """The times of the grabs that show some captured tick, and each one's
    distance from every captured tick."""
    size = CELLS_WIDE * CELLS_HIGH
    raw = np.memmap(path, dtype=np.uint8, mode="r")
    count = raw.size // size
    times, rows = [], []
    for i in range(count):
        g = raw[i * size : (i + 1) * size].astype(np.float32)
        d = np.abs(references - g).sum(axis=1) / np.maximum((references + g).sum(axis=1), 1.0)
        if d.min() <= MATCH_LIMIT:
            times.append(i / GRAB_RATE)
            rows.append(d)
    return np.array(times), np.stack(rows), count


def best_path(times, cost, ticks):
    """The ticks, one per grab, that match the grabs best while the picture
    only moves forward, by about the time between grabs, or starts over at
    tick 0 from the end of a run."""
    n, states = cost.shape
    total = cost[0].copy()
    # The grabs begin once the window is there, before the clock starts, so
    # the first grab that shows a tick shows one no later than its own time:
    # on a busy machine an early frame can look like a late tick.
    total[ticks > times[0] * TICK_RATE + SLACK_TICKS] = np.inf
    back = np.zeros((n, states), dtype=np.int32)
    ends = np.flatnonzero(ticks >= RUN_TICKS - 100)
    for i in range(1, n):
        reach = (times[i] - times[i - 1]) * TICK_RATE + SLACK_TICKS
        width = int(np.searchsorted(ticks, reach, side="right"))
        padded = np.concatenate([np.full(width - 1, np.inf), total])
        windows = sliding_window_view(padded, width)
        step = windows.argmin(axis=1)
        best = windows[np.arange(states), step]
        back[i] = np.arange(states) - (width - 1) + step
        last = ends[total[ends].argmin()]
        restart = (ticks <= reach) & (total[last] < best)
        best[restart] = total[last]
        back[i][restart] = last
        total = best + cost[i]
    path = [int(total.argmin())]
    for i in range(n - 1, 0, -1):
        path.append(int(back[i][path[-1]]))
    return path[::-1]


def check_picture(args, problems):
    if not os.path.exists(args.grabs) or os.path.getsize(args.grabs) == 0:
        problems.append("no grabs of the window")
        return
    ticks, references = load_references(args.ref)
    times, cost, count = distances(args.grabs, references)
    path = best_path(times, cost, ticks)
    far = [i for i, s in enumerate(path) if cost[i][s] > MATCH_LIMIT]
    print("picture: %d grabs, %d show a tick, %d of those far from the tick the path gives"
          % (count, len(times), len(far)))
    runs = [[]]
    for i, s in enumerate(path):
        if i > 0 and ticks[s] < ticks[path[i - 1]]:
            runs.append([])
        runs[-1].append((times[i] - ticks[s] / TICK_RATE, int(ticks[s])))
    starts = []
    for n, run in enumerate(runs):
        # Ticks 0 to about 50 look alike, so the start is taken from later ones.
        settled = [s for s, k in run if k >= 100] or [s for s, _ in run]
        start = float(np.median(settled))
        spread = float(np.percentile(np.abs(np.array(settled) - start), 95))
        first, last = run[0][1], run[-1][1]
        starts.append(start)
        print("  run %d: starts at %.2f s, %d grabs, ticks %d..%d, 95%% within %.2f s of its start"
              % (n + 1, start, len(run), first, last, spread))
        whole = n < args.runs
        if whole and last < RUN_TICKS - 50:
            problems.append("run %d ends at tick %d" % (n + 1, last))
        if whole and spread > 0.3:
            problems.append("run %d strays %.2f s from its start: the picture stalled" % (n + 1, spread))
    if len(runs) < args.runs + 1:
        problems.append("%d runs seen, %d and the start of one more expected" % (len(runs), args.runs))
    for n in range(1, len(starts)):
        length = starts[n] - starts[n - 1]
        if not RUN_SECONDS - 0.3 < length < RUN_SECONDS + 0.4:
            problems.append("run %d lasted %.2f s" % (n, length))
    if len(far) > len(times) // 50 + 5:
        problems.append("%d grabs are far from the ticks they would show" % len(far))


def check_memory(args, problems):
    """Each run's largest resident size, after the first five seconds, which
    settle the allocator and the GL driver."""
    samples = [tuple(map(float, line.split())) for line in open(args.memory) if line.strip()]
    peaks = {}
    for t, kb in samples:
        if t >= 5.0:
            n = int(t // RUN_SECONDS)
            peaks[n] = max(peaks.get(n, 0), int(kb))
    if len(peaks) < 2:
        problems.append("too few memory samples")
        return
    runs = sorted(peaks)
    growth = peaks[runs[-1]] - peaks[runs[0]]
    print("memory: %d samples, largest per run %s kB, growth %d kB"
          % (len(samples), " ".join(str(peaks[n]) for n in runs), growth))
    if growth > args.memory_growth:
        problems.append("resident memory grew by %d kB, more than %d" % (growth, args.memory_growth))


def first_sound(frames):
    loud = np.flatnonzero(np.any(frames != 0, axis=1))
    return (int(loud[0]), int(loud[-1]) + 1) if loud.size else (0, 0)


def check_sound(args, problems):
    played = np.memmap(args.audio, dtype="<i2", mode="r")
    played = played[: played.size // 2 * 2].reshape(-1, 2)
    with wave.open(args.render) as w:
        rendered = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, 2)
    begin, end = first_sound(played)
    song_begin, _ = first_sound(rendered)
    length = end - begin
    print("sound: %d frames written, %d of silence first, %.2f s compared"
          % (len(played), begin, length / 44100.0))
    if length < args.runs * RUN_SECONDS * 44100:
        problems.append("only %.2f s of sound" % (length / 44100.0))
    want = rendered[song_begin : song_begin + length]
    if len(want) < length:
        problems.append("the render is shorter than what was played")
        return
    heard = played[begin:end]
    differ = np.flatnonzero(np.any(heard != want, axis=1))
    if differ.size:
        first = int(differ[0])
        problems.append("the sound differs from the render from %.3f s on (%d frames differ)%s"
                        % (first / 44100.0, differ.size, lateness(heard, want, first)))


def lateness(heard, want, first):
    """What the sound is after its first difference: when the ring was
    heard again (blocks not refilled in time), the render a whole number of
    884-frame blocks late."""
    probe = first + 44100
    if probe + 4410 > len(heard):
        return ""
    window = heard[probe : probe + 4410]
    for blocks in range(1, 400):
        late = probe - blocks * 884
        if late >= 0 and np.array_equal(window, want[late : late + 4410]):
            return "; a second later it is the render %d blocks late" % blocks
    return "; a second later it is not the render at any lateness of up to 400 blocks"


def main():
    parser = argparse.ArgumentParser()
    for name in ("ref", "grabs", "memory", "audio", "render"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--memory-growth", type=int, default=4096, help="kB allowed")
    args = parser.parse_args()
    problems = []
    check_picture(args, problems)
    check_memory(args, problems)
    check_sound(args, problems)
    for p in problems:
        print("problem:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
