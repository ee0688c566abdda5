"""The whole song's figures, read off one render of it (and, for the clicks,
a peer player's render of the same module): how far its loudness ranges,
where its loudest bars lie and how deep its breakdown goes, whether its
crashes repeat their loop, how the sub and the kick and snare sit, how
many bars copy an earlier one, how often something new comes, and the
balance of its upper mids.

Bars are read off the bar grid of the render (84,000 frames); the hits of
the crash and of the kick and snare are read off the module's cells."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

import listen
from listen import BAR, BEAT, RATE, power_db

ROW_FRAMES = BAR // 32
STEP_ROWS = 2
CYMBAL, KICK, SNARE = 4, 1, 2
DRUM_NOTE = 61
KEY_OFF = 97


# Reading the module.

def _played_rows(song):
    for p in song["orders"]:
        yield from song["patterns"][p]


def hits(song, channel, instruments, note=None):
    """(row, instrument, row of the bar) of each note that restarts one of
    `instruments` on `channel`, in play order."""
    out = []
    current = 0
    for r, row in enumerate(_played_rows(song)):
        n, ins, volume, effect, _param = row[channel]
        if ins:
            current = ins
        porta = volume >= 0xF0 or effect in (0x3, 0x5)
        if 0 < n < KEY_OFF and not porta and current in instruments and \
                (note is None or n == note):
            out.append((r, current, r % 32))
    return out


# Measures.

def bar_powers(y):
    """K-weighted power of each whole bar (y already weighted)."""
    return np.array([listen.span_power(y, b * BAR, (b + 1) * BAR) for b in range(len(y) // BAR)])


def _window_db(powers, start, length):
    return listen.lufs(float(np.mean(powers[start:start + length])))


def loudness_range(y):
    """EBU R128 loudness range: 3 s short-term loudness every 100 ms, gated
    at -70 LUFS and 20 LU under the mean of the blocks that pass; the spread
    from the 10th to the 95th percentile."""
    size, hop = 3 * RATE, RATE // 10
    square = np.concatenate(([0.0], np.cumsum(np.sum(y * y, axis=1))))
    starts = np.arange(0, len(y) - size + 1, hop)
    powers = (square[starts + size] - square[starts]) / size
    powers = powers[powers > 10 ** ((-70 + 0.691) / 10)]
    relative = listen.lufs(float(np.mean(powers))) - 20
    powers = powers[powers > 10 ** ((relative + 0.691) / 10)]
    loud = -0.691 + 10 * np.log10(powers)
    return float(np.percentile(loud, 95) - np.percentile(loud, 10))


def loudest_windows(powers):
    """The loudest 8 bars: where they start (share of the song's bars), their
    lead over the loudest 8 bars within the first 60 %, and how far the
    quietest 4 bars between 15 % and 85 % lie under them."""
    n = len(powers)
    eights = [(_window_db(powers, s, 8), s) for s in range(n - 7)]
    top, start = max(eights)
    early = max(db for db, s in eights if s + 8 <= 0.6 * n)
    fours = [_window_db(powers, s, 4) for s in range(n - 3) if s >= 0.15 * n and s + 4 <= 0.85 * n]
    return start / n, top - early, top - min(fours)


def _lag_mask(low, high):
    """Lags (frames) from low to high that lie off the row grid by 2 ms or
    more: a repeat on the grid is the rhythm's, not a loop's."""
    lags = np.arange(low, high + 1)
    off = np.abs((lags + ROW_FRAMES // 2) % ROW_FRAMES - ROW_FRAMES // 2)
    return lags[off >= int(0.002 * RATE)]


def normalised_autocorrelation(s, lags):
    """Each lag's overlap normalised by the energy of its own two spans, so
    that a decay does not hide a repeat."""
    n = 1 << (2 * len(s) - 1).bit_length()
    spectrum = np.fft.rfft(s, n)
    r = np.fft.irfft(spectrum * np.conj(spectrum), n)[:len(s)]
    energy = np.concatenate(([0.0], np.cumsum(s * s)))
    head = energy[len(s) - lags]
    tail = energy[len(s)] - energy[lags]
    norm = np.sqrt(head * tail)
    return np.where(norm > 0, r[lags] / np.where(norm > 0, norm, 1), 0.0)


def crash_loops(x, song):
    """After each crash, the highest autocorrelation of the mix's band above
    5 kHz from 0.25 to 1 s after it, at lags of 20-400 ms off the row grid;
    the worst crash and its lag (ms)."""
    mono = x.mean(axis=1)
    lags = _lag_mask(int(0.020 * RATE), int(0.400 * RATE))
    worst = (0.0, 0.0, 0)
    for row, _ins, _bar_row in hits(song, listen.FX_CH, (CYMBAL,), DRUM_NOTE):
        start, end = row * ROW_FRAMES + RATE // 4, row * ROW_FRAMES + RATE
        if end > len(mono):
            continue
        s = listen.band_pass(mono[start:end], 5000, RATE)
        values = normalised_autocorrelation(s, lags)
        best = int(np.argmax(values))
        if values[best] > worst[0]:
            worst = (float(values[best]), 1000 * lags[best] / RATE, row // 32)
    return worst


def loud_bars(powers, below=6.0):
    """The bars within `below` dB of the song's loudest bar."""
    top = power_db(float(np.max(powers)))
    return [power_db(float(p)) >= top - below for p in powers]


def sub_balance(x, powers):
    """Over every 4 loud bars from an order's start, the sub (below 70 Hz) of
    beats 1 and 3 over beats 2 and 4 (dB): the one furthest from even, and
    its first bar."""
    sub = listen.band_pass(x.mean(axis=1), 0, 70) ** 2
    loud = loud_bars(powers)
    worst = (0.0, 0)
    for start in range(0, len(powers) - 3, 2):
        if not all(loud[start:start + 4]):
            continue
        beats = [0.0, 0.0]
        for b in range(start, start + 4):
            for i in range(4):
                beats[i % 2] += float(np.sum(sub[b * BAR + i * BEAT:b * BAR + (i + 1) * BEAT]))
        gap = power_db(beats[0]) - power_db(beats[1])
        if abs(gap) > abs(worst[0]):
            worst = (gap, start)
    return worst


def hits_over_rest(drums, rest, song):
    """The kick and snare channel against everything else over the first
    60 ms of its hits on the beats, 20-150 Hz (dB): on beats 1 and 3, and on
    beats 2 and 4."""
    low_drums = listen.band_pass(drums.mean(axis=1), 20, 150) ** 2
    low_rest = listen.band_pass(rest.mean(axis=1), 20, 150) ** 2
    size = int(0.060 * RATE)
    sums = {0: [0.0, 0.0], 1: [0.0, 0.0]}
    for row, _ins, bar_row in hits(song, listen.DRUM_CH, (KICK, SNARE)):
        if bar_row % 8:
            continue
        start = row * ROW_FRAMES
        side = (bar_row // 8) % 2
        sums[side][0] += float(np.sum(low_drums[start:start + size]))
        sums[side][1] += float(np.sum(low_rest[start:start + size]))
    return tuple(power_db(d) - power_db(r) for d, r in (sums[0], sums[1]))


def bar_spectrogram(x, bar):
    """A bar's log-band spectrogram: third-octave bands from 40 Hz to 16 kHz
    over each of its sixteen steps, in dB."""
    mono = x[bar * BAR:(bar + 1) * BAR].mean(axis=1)
    steps = mono.reshape(16, -1)
    spectrum = np.abs(np.fft.rfft(steps * np.hanning(steps.shape[1]), axis=1)) ** 2
    freqs = np.fft.rfftfreq(steps.shape[1], 1 / RATE)
    edges = 40 * 2 ** (np.arange(0, 28) / 3)
    bands = np.stack([spectrum[:, (freqs >= lo) & (freqs < hi)].sum(axis=1)
                      for lo, hi in zip(edges, edges[1:])], axis=1)
    return 10 * np.log10(bands + 1e-12)


def copied_bars(x, powers):
    """The bars whose spectrogram lies within 1 dB (the mean difference of
    its cells, each no lower than 60 dB under the loudest) of an earlier
    bar's, and the earlier bar each copies."""
    grams = [bar_spectrogram(x, b) for b in range(len(powers))]
    copies = []
    for b, gram in enumerate(grams):
        floor = gram.max() - 60
        for a in range(b):
            if np.mean(np.abs(np.maximum(gram, floor) - np.maximum(grams[a], floor))) <= 1.0:
                copies.append((b, a))
                break
    return copies


def _bar_signature(rows, channel):
    """A channel's bar as it sounds: its cells, each note relative to the
    bar's first note, so that a transposed repeat is no new part."""
    cells = [row[channel] for row in rows]
    notes = [c[0] for c in cells if 0 < c[0] < KEY_OFF]
    base = notes[0] if notes else 0
    return tuple((c[0] - base if 0 < c[0] < KEY_OFF else c[0],) + tuple(c[1:]) for c in cells)


def longest_without_new(song):
    """The most bars in a row in which no channel plays a bar it has not
    played before (its cells, transposition aside)."""
    rows = list(_played_rows(song))
    heard = set()
    longest = run = 0
    for b in range(len(rows) // 32):
        bar = rows[b * 32:(b + 1) * 32]
        new = False
        for c in range(song["channels"]):
            signature = (c, _bar_signature(bar, c))
            if signature not in heard and any(any(cell) for cell in signature[1]):
                heard.add(signature)
                new = True
        run = 0 if new else run + 1
        longest = max(longest, run)
    return longest


def peer_render(raw, frames):
    """The module through openmpt123 with its own volume ramping and with
    linear interpolation, as the intro's mixer interpolates: (frames x 2)
    floats, or None without the peer."""
    if not shutil.which("openmpt123"):
        return None
    with tempfile.TemporaryDirectory() as tmp:
        xm = os.path.join(tmp, "in.xm")
        with open(xm, "wb") as f:
            f.write(raw)
        out = os.path.join(tmp, "peer.wav")
        done = subprocess.run(["openmpt123", "--batch", "--quiet", "--no-float", "--samplerate",
                               str(RATE), "--filter", "2", "--ramping", "-1", "--force", "-o", out,
                               "--", xm], capture_output=True)
        if done.returncode != 0:
            raise RuntimeError("openmpt123 failed: "
                               f"{done.stderr.decode(errors='replace').strip()}")
        with wave.open(out, "rb") as w:
            pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, 2)
    pcm = pcm / 32768.0
    out = np.zeros((frames, 2))
    out[:min(frames, len(pcm))] = pcm[:frames]
    return out


def peer_clicks(x, peer):
    """3 ms windows whose peak above 5 kHz exceeds the peer render's peak in
    that window or the next by 15 dB. The peer's peaks are taken as -60 dBFS
    at least, so that nothing under -45 dBFS counts: where the peer falls
    silent a little sooner, the tail it cut is no click."""
    size = int(0.003 * RATE)

    def peaks(signal):
        length = 1 << (len(signal) + RATE // 10 - 1).bit_length()
        mono = np.concatenate((signal.mean(axis=1), np.zeros(length - len(signal))))
        high = np.abs(listen.band_pass(mono, 5000, RATE)[:len(signal)])
        return high[:len(high) // size * size].reshape(-1, size).max(axis=1)

    ours, theirs = peaks(x), np.maximum(peaks(peer), 10 ** (-60 / 20))
    reference = np.maximum(theirs, np.concatenate((theirs[1:], theirs[-1:])))
    return int(np.count_nonzero(ours > reference * 10 ** (15 / 20)))


def solo_clicks(xmrender, raw):
    """The clicks of one solo against the peer's render of it."""
    x = listen.render(xmrender, raw)
    return peer_clicks(x, peer_render(raw, len(x)))


def octave_db(x, centre):
    """The share of the mix in the octave about `centre` Hz (dB)."""
    return listen.band_share_db(x, centre / math.sqrt(2), centre * math.sqrt(2))


# name: (what it is, lowest, highest)
LIMITS = {
    "lra_lu": ("song: loudness range (LU)", 5.0, math.inf),
    "loudest_start": ("song: where its loudest 8 bars start (share of the song)", 0.6, 1.0),
    "loudest_over_early_db": ("song: loudest 8 bars over the first 60 %'s (dB)", 1.0, math.inf),
    "breakdown_db": ("song: loudest 8 bars over the quietest 4 of 15-85 % (dB)", 6.0, math.inf),
    "crash_loop": ("song: crash's 5 kHz+ autocorrelation 0.25-1 s after it", -math.inf, 0.3),
    "sub_balance_db": ("song: sub of beats 1+3 over 2+4, worst 4 loud bars (dB)", -2.0, 2.0),
    "hits_13_db": ("song: kick and snare over the rest at hits on 1+3 (dB)", 6.0, math.inf),
    "hits_24_db": ("song: kick and snare over the rest at hits on 2+4 (dB)", 6.0, math.inf),
    "copied_bars": ("song: bars that copy an earlier one", 0, 8),
    "without_new_bars": ("song: most bars in a row with nothing new", 0, 16),
    "presence_db": ("song: 2-5 kHz share (dB)", -15.0, math.inf),
    "octave_2k_db": ("song: 2 kHz octave over the 1 kHz octave (dB)", -5.0, 5.0),
    "peer_clicks": ("song: clicks against a click-ramped peer render", 0, 0),
    "solo_clicks": ("song: clicks of the tonal solos against the peer's", 0, 0),
}
SOLO_PARTS = ("bass", "chords", "lead", "pad")


def song_figures(xmrender, raw):
    """Every figure of the whole song (the peer's clicks 0 without a peer)."""
    from xmfile import read_module
    song = read_module(raw)
    x = listen.render(xmrender, raw)
    y = listen.k_weighted(x)
    powers = bar_powers(y)
    out = dict(lra_lu=loudness_range(y))
    out["loudest_start"], out["loudest_over_early_db"], out["breakdown_db"] = \
        loudest_windows(powers)
    out["crash_loop"], out["crash_loop_lag_ms"], out["crash_loop_bar"] = crash_loops(x, song)
    out["sub_balance_db"], out["sub_balance_bar"] = sub_balance(x, powers)
    drums = listen.render(xmrender, listen.solo(raw, listen.DRUMS_PART))
    rest = listen.render(xmrender, listen.solo(raw, "others"))
    out["hits_13_db"], out["hits_24_db"] = hits_over_rest(drums, rest, song)
    copies = copied_bars(x, powers)
    out["copied_bars"], out["copies"] = len(copies), copies
    out["without_new_bars"] = longest_without_new(song)
    out["presence_db"] = listen.band_share_db(x, 2000, 5000)
    out["octave_2k_db"] = octave_db(x, 2000) - octave_db(x, 1000)
    peer = peer_render(raw, len(x))
    if peer is None:
        print("whole.py: no openmpt123, so no clicks counted against a peer render",
              file=sys.stderr)
    out["peer_clicks"] = 0 if peer is None else peer_clicks(x, peer)
    out["solo_clicks_by_part"] = {} if peer is None else {
        p: solo_clicks(xmrender, listen.solo(raw, p)) for p in SOLO_PARTS}
    out["solo_clicks"] = sum(out["solo_clicks_by_part"].values())
    out["bar_db"] = [power_db(float(p), -0.691) for p in powers]
    return out


def figure_problems(figures):
    """The whole song's figures outside their limits, one line each."""
    return listen.figure_problems(figures, LIMITS)
