"""Listening to a module by measuring its renders: xmrender plays the module
whole or with one part alone, and the figures here say how the intro's
first fifteen bars sound, and how the whole song ends.

The sections are read off the bar grid (a bar is 84,000 frames at 44.1 kHz):
the opening is bars 0-1, the run-up bars 4-5, the climax bars 6-13 (the
drop is bar 6, its second half bars 10-13) and bar 14 the stop bar on
whose end the intro closes."""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np

from invitation import TICK_RATE, invitation_ticks
from xmfile import EMPTY, read_module, replace_patterns

RATE = 44100
BAR = 84000                   # frames: 32 rows of 3 ticks of 875 frames
BEAT = BAR // 4
INTRO_FRAMES = 15 * BAR       # 28.571 s, the intro's 2000 ticks
OPENING, BUILD, RUN_UP, CLIMAX = range(0, 2), range(2, 4), range(4, 6), range(6, 14)
DROP_BAR = 6
FIRST_HALF, SECOND_HALF = range(6, 10), range(10, 14)
TAIL = (26.9, 28.5)           # seconds of the stop bar's tail
CRASH_END = 0.020             # the crash's last seconds before the intro ends
CLICK_BAND, CLICK_LEVEL = 6000, -40.0

# Solo parts: a channel, or an instrument on its channel.
DRUM_CH, BASS_CH, CHORD_CH, LEAD_CH, HAT_CH, FX_CH = range(6)
PARTS = {
    "drums": dict(channels=(DRUM_CH, HAT_CH, FX_CH)),
    "bass": dict(channels=(BASS_CH,)),
    "chords": dict(channels=(CHORD_CH,)),
    "lead": dict(channels=(LEAD_CH,)),
    "crash": dict(channels=(FX_CH,)),
    "kick": dict(channels=(DRUM_CH,), instrument=1),
    "pad": dict(channels=(CHORD_CH, FX_CH), instrument=8),
    "others": dict(channels=(BASS_CH, CHORD_CH, LEAD_CH, HAT_CH, FX_CH)),
}
# The tonal parts whose solos hold no click above an absolute level; the
# lead's bright partials reach above 6 kHz on their own, so its solo is held
# against a peer player's render instead (whole.py), as are the others'.
TONAL = ("bass", "chords", "pad")


# Renders.

def render(xmrender, raw, seconds=None):
    """The module through xmrender: (frames x 2) floats in -1..1."""
    with tempfile.TemporaryDirectory() as tmp:
        xm, out = os.path.join(tmp, "in.xm"), os.path.join(tmp, "out.wav")
        with open(xm, "wb") as f:
            f.write(raw)
        args = [xmrender, xm, out] + (["--seconds", repr(seconds)] if seconds else [])
        done = subprocess.run(args, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError(f"xmrender failed: {(done.stdout + done.stderr).strip()}")
        with wave.open(out, "rb") as w:
            pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return pcm.reshape(-1, 2) / 32768.0


def solo(raw, part):
    """The module with only `part` sounding: its channels, and on them only
    the notes of its instrument (with the rows that go on from them)."""
    song = read_module(raw)
    layout = PARTS[part]
    keep, number = layout["channels"], layout.get("instrument")
    patterns = []
    for rows in song["patterns"]:
        current = [None] * song["channels"]
        kept = []
        for row in rows:
            cells = []
            for c, cell in enumerate(row):
                if cell[1]:
                    current[c] = cell[1]
                wanted = c in keep and (number is None or current[c] == number)
                cells.append(cell if wanted else EMPTY)
            kept.append(tuple(cells))
        patterns.append(kept)
    return replace_patterns(raw, patterns)


# Measures.

def band_pass(x, low, high):
    """A mono or stereo signal with only low <= f < high left."""
    spectrum = np.fft.rfft(x, axis=0)
    freqs = np.fft.rfftfreq(len(x), 1 / RATE)
    spectrum[(freqs < low) | (freqs >= high)] = 0
    return np.fft.irfft(spectrum, n=len(x), axis=0)


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_weighted(x):
    """The K-weighting of loudness metering applied in the frequency domain
    (its magnitude response, the 48 kHz filter pair read by frequency)."""
    spectrum = np.fft.rfft(x, axis=0)
    w = 2 * math.pi * np.fft.rfftfreq(len(x), 1 / RATE) / 48000
    shelf = _biquad_response([1.53512485958697, -2.69169618940638, 1.19839281085285],
                             [1.0, -1.69065929318241, 0.73248077421585], w)
    high = _biquad_response([1.0, -2.0, 1.0], [1.0, -1.99004745483398, 0.99007225036621], w)
    gain = np.abs(shelf * high)
    return np.fft.irfft(spectrum * gain[:, None], n=len(x), axis=0)


def power_db(power, offset=0.0):
    return offset + 10 * math.log10(power) if power > 0 else -math.inf


def lufs(power):
    return power_db(power, -0.691)


def block_powers(y):
    """K-weighted power of 400 ms blocks every 100 ms (y already weighted)."""
    size, hop = int(0.4 * RATE), int(0.1 * RATE)
    return np.array([np.sum(np.mean(y[s:s + size] ** 2, axis=0))
                     for s in range(0, len(y) - size + 1, hop)])


def gated_loudness(x):
    """Integrated loudness: 400 ms blocks gated at -70 LUFS and 10 LU under
    the mean of the blocks that pass."""
    blocks = block_powers(k_weighted(x))
    blocks = blocks[blocks > 10 ** ((-70 + 0.691) / 10)]
    if len(blocks) == 0:
        return -math.inf
    relative = lufs(float(np.mean(blocks))) - 10
    blocks = blocks[blocks > 10 ** ((relative + 0.691) / 10)]
    return lufs(float(np.mean(blocks)))


def loudness_per_second(x):
    y = k_weighted(x)
    return [lufs(float(np.sum(np.mean(y[s:s + RATE] ** 2, axis=0))))
            for s in range(0, len(y) - RATE + 1, RATE)]


def span_power(y, start, end):
    return float(np.sum(np.mean(y[start:end] ** 2, axis=0)))


def bars_loudness(y, bars):
    """Loudness of some bars together, from the K-weighted signal y."""
    return lufs(np.mean([span_power(y, b * BAR, (b + 1) * BAR) for b in bars]))


def band_share_db(x, low, high):
    spectrum = np.abs(np.fft.rfft(x.mean(axis=1))) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / RATE)
    band = spectrum[(freqs >= low) & (freqs < high)].sum()
    return power_db(band / spectrum.sum()) if band > 0 else -math.inf


def bars(x, chosen):
    return x[chosen[0] * BAR:(chosen[-1] + 1) * BAR]


def click_count(x):
    """5 ms windows whose part above 6 kHz peaks louder than -40 dBFS."""
    # Padded (to a length the transform takes fast), so that the filter
    # does not wrap the render's end round to its start.
    length = 1 << (len(x) + RATE // 10 - 1).bit_length()
    mono = np.concatenate((x.mean(axis=1), np.zeros(length - len(x))))
    high = band_pass(mono, CLICK_BAND, RATE)[:len(x)]
    size = int(0.005 * RATE)
    frames = high[:len(high) // size * size].reshape(-1, size)
    return int(np.count_nonzero(np.max(np.abs(frames), axis=1) > 10 ** (CLICK_LEVEL / 20)))


def sub_beats(x):
    """Per climax bar, how far the sub (below 70 Hz) on beats 2 and 4 lies
    under beats 1 and 3 (dB); the worst bar."""
    sub = band_pass(x.mean(axis=1), 0, 70)
    gaps = []
    for b in CLIMAX:
        beats = [float(np.mean(sub[b * BAR + i * BEAT:b * BAR + (i + 1) * BEAT] ** 2))
                 for i in range(4)]
        gaps.append(power_db(beats[0] + beats[2]) - power_db(beats[1] + beats[3]))
    return max(gaps, key=abs)


def drop_figures(x):
    y = k_weighted(x)
    drop = bars_loudness(y, [DROP_BAR])
    run_up = bars_loudness(y, list(BUILD) + list(RUN_UP))
    first = lufs(span_power(y, DROP_BAR * BAR, DROP_BAR * BAR + BEAT))
    last = lufs(span_power(y, DROP_BAR * BAR - BEAT, DROP_BAR * BAR))
    return dict(drop_over_run_up=drop - run_up, drop_first_beat=first - last,
                opening_under_climax=bars_loudness(y, CLIMAX) - bars_loudness(y, OPENING),
                climax_over_build=bars_loudness(y, CLIMAX) - bars_loudness(y, BUILD),
                second_half_over_first=bars_loudness(y, SECOND_HALF) - bars_loudness(y, FIRST_HALF))


def tail_autocorrelation(crash):
    """The highest autocorrelation of the crash alone over the stop bar's
    tail, at lags of 20 to 400 ms (each lag's overlap normalised by its own
    energy, so that a decay does not hide a repeat), and its lag in ms."""
    s = crash[int(TAIL[0] * RATE):int(TAIL[1] * RATE)].mean(axis=1)
    n = 1 << (2 * len(s) - 1).bit_length()
    spectrum = np.fft.rfft(s, n)
    r = np.fft.irfft(spectrum * np.conj(spectrum), n)[:len(s)]
    energy = np.concatenate(([0.0], np.cumsum(s * s)))
    low, high = int(0.020 * RATE), int(0.400 * RATE)
    lags = np.arange(low, high + 1)
    head = energy[len(s) - lags]                  # s[0:n-lag]
    tail = energy[len(s)] - energy[lags]          # s[lag:n]
    norm = np.sqrt(head * tail)
    if not np.any(norm > 0):
        return 0.0, 0.0
    values = np.where(norm > 0, r[lags] / np.where(norm > 0, norm, 1), 0.0)
    best = int(np.argmax(values))
    return float(values[best]), 1000 * lags[best] / RATE


def crash_end_db(crash):
    """Peak of the crash alone over the intro's last 20 ms (dBFS)."""
    end = crash[INTRO_FRAMES - int(CRASH_END * RATE):INTRO_FRAMES]
    return power_db(float(np.max(np.abs(end))) ** 2)


def side_over_mid(x):
    mid, side = (x[:, 0] + x[:, 1]) / 2, (x[:, 0] - x[:, 1]) / 2
    return power_db(float(np.sum(side ** 2)) / float(np.sum(mid ** 2)))


def lean_db(x):
    """Left over right power (dB): positive leans left."""
    return power_db(float(np.sum(x[:, 0] ** 2)) / float(np.sum(x[:, 1] ** 2)))


# The figures and what they must be.

INTRO_SECONDS = INTRO_FRAMES / RATE
DRUMS_PART = "ch0"
PARTS[DRUMS_PART] = dict(channels=(DRUM_CH,))

# name: (what it is, lowest, highest)
LIMITS = {
    "sub_beats_db": ("climax: sub of beats 1+3 over 2+4, worst bar (dB)", -2.0, 2.0),
    "drop_over_run_up_db": ("drop bar over the build and run-up, bars 2-5 (dB)", 3.0, math.inf),
    "climax_over_build_db": ("climax (bars 6-13) over the build (bars 2-3) (dB)", 3.0, math.inf),
    "drop_first_beat_db": ("drop's first beat over the beat before (dB)", 2.0, math.inf),
    "opening_under_climax_db": ("opening bars under the climax (dB)", 5.0, math.inf),
    "clicks": ("clicks on the tonal solos, whole song (bass chords pad)", 0, 0),
    "lead_over_drums_lu": ("climax: lead over drums (LU)", -2.0, 2.0),
    "mid_band_db": ("climax: 500 Hz-1 kHz share of the mix (dB)", -math.inf, -7.0),
    "kick_presence_db": ("kick: 1-4 kHz share (dB)", -30.0, math.inf),
    "second_half_db": ("climax: bars 10-13 over bars 6-9 (dB)", 1.0, math.inf),
    "tail_autocorrelation": ("crash: autocorrelation 20-400 ms over 26.9-28.5 s", -math.inf, 0.3),
    "crash_end_dbfs": ("crash: peak of its last 20 ms before 28.571 s (dBFS)", -math.inf, -60.0),
    "side_over_mid_db": ("climax: side over mid (dB)", -12.0, -8.0),
    "end_offset_s": ("song: its end after the whole invitation's (s)", -BAR / RATE, BAR / RATE),
    "end_tail_dbfs": ("song: peak of its last 20 ms, its tails done (dBFS)", -math.inf, -60.0),
    "lead_lean_db": ("climax: lead's left over right (dB)", -0.5, 0.5),
}


def intro_figures(xmrender, raw):
    """Every figure of the intro's fifteen bars, the tonal solos' clicks
    over the whole song, and how the whole song ends."""
    full = render(xmrender, raw, INTRO_SECONDS)
    solos = {p: render(xmrender, solo(raw, p), INTRO_SECONDS)
             for p in (DRUMS_PART, "lead", "kick", "crash")}
    clicks = {p: click_count(render(xmrender, solo(raw, p))) for p in TONAL}
    climax = bars(full, CLIMAX)
    out = dict(sub_beats_db=sub_beats(full))
    drop = drop_figures(full)
    out.update(drop_over_run_up_db=drop["drop_over_run_up"],
               drop_first_beat_db=drop["drop_first_beat"],
               opening_under_climax_db=drop["opening_under_climax"],
               climax_over_build_db=drop["climax_over_build"])
    out["clicks"] = sum(clicks.values())
    out["clicks_by_part"] = clicks
    out["lead_over_drums_lu"] = gated_loudness(bars(solos["lead"], CLIMAX)) - \
        gated_loudness(bars(solos[DRUMS_PART], CLIMAX))
    out["mid_band_db"] = band_share_db(climax, 500, 1000)
    out["kick_presence_db"] = band_share_db(solos["kick"], 1000, 4000)
    out["second_half_db"] = drop["second_half_over_first"]
    out["tail_autocorrelation"], out["tail_lag_ms"] = tail_autocorrelation(solos["crash"])
    out["crash_end_dbfs"] = crash_end_db(solos["crash"])
    out["side_over_mid_db"] = side_over_mid(climax)
    out["lead_lean_db"] = lean_db(bars(solos["lead"], CLIMAX))
    whole = render(xmrender, raw)
    out["end_offset_s"] = len(whole) / RATE - invitation_ticks() / TICK_RATE
    out["end_tail_dbfs"] = power_db(float(np.max(np.abs(whole[-int(CRASH_END * RATE):]))) ** 2)
    return out


def figure_problems(figures, limits=None):
    """The figures outside their limits (the intro's, unless others are
    given), one line each."""
    problems = []
    for name, (what, low, high) in (LIMITS if limits is None else limits).items():
        value = figures[name]
        if not low <= value <= high:
            problems.append(f"{what}: {value:.2f}, outside {low:g}..{high:g}")
    return problems
