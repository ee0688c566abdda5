"""Synthesis of the song's nine samples as signed 8-bit frames.

Drums are rendered at the rate they play at on note C-5 (16725 Hz for the
snare, twice that for the cymbals, through a relative note of +12, and half
of it for the kick, through -12).
Tonal samples are band-limited single cycles (or, for the pad, a loop of
slightly detuned saws on the root, fifth and octave) of the lengths in CYCLE. Short cycles keep the
Amiga periods of the high notes large, and so their tuning fine.
"""
import math

import numpy as np

# Frames per period of each tonal sample (the lead's ping-pong loop holds
# half of one). A period of 32 frames plays MIDI note n at XM note n - 11
# with relative note 0; each doubling adds 12 to the relative note.
CYCLE = {"bass": 128, "pulse": 64, "lead": 32, "pad": 32, "keys": 32}

# Loops hold several periods, so that the mixer meets a loop end only every
# few hundred output frames: each loop end splits the voice's running volume
# ramp, and the fewer the splits, the closer a fade lands on its target.
LOOP_FRAMES = 512

# The seed of the pad partials' signs: one that gives the three detuned
# roots one sign (they meet at the loop's start) and the wave the RMS level
# and the slow swell of the pad's earlier, freely phased one.
PAD_SIGNS = 41

DRUM_RATE = 16725.0     # C-5 under the Amiga rule: 14317056 / 856
CYMBAL_RATE = 33451.0   # C-6: 14317056 / 428
KICK_RATE = 8363.0      # C-4: 14317056 / 1712


def _noise(count, seed):
    """Uniform noise in -1..1 from a 31-bit linear congruential generator, so
    the samples do not depend on a library's random stream."""
    out = np.empty(count)
    state = seed
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out[i] = state / 0x3FFFFFFF - 1.0
    return out


def _to_8bit(wave, peak=120):
    wave = np.asarray(wave, dtype=np.float64)
    top = np.max(np.abs(wave))
    if top > 0:
        wave = wave * (peak / top)
    frames = np.clip(np.rint(wave), -127, 127).astype(int)
    return [int(v) for v in frames]


def _fade_tail(wave, frames):
    wave = wave.copy()
    wave[-frames:] *= np.linspace(1.0, 0.0, frames)
    return wave


def _highpass(wave, amount):
    """One-pole high-pass: keeps the fizz of noise, drops its rumble."""
    out = np.empty_like(wave)
    low = 0.0
    for i, v in enumerate(wave):
        low += amount * (v - low)
        out[i] = v - low
    return out


def _lowpass(wave, amount):
    out = np.empty_like(wave)
    acc = 0.0
    for i, v in enumerate(wave):
        acc += amount * (v - acc)
        out[i] = acc
    return out


def kick():
    """Rendered at half the drum rate (it plays an octave down, through a
    relative note of -12): below 4 kHz lies all of it but its click."""
    rate = KICK_RATE
    n = int(rate * 0.17)
    t = np.arange(n) / rate
    freq = 46.0 + 120.0 * np.exp(-t / 0.03)
    phase = 2 * math.pi * np.cumsum(freq) / rate
    body = np.sin(phase) * np.exp(-t / 0.2)
    body = np.tanh(3.0 * body)
    click = _noise(n, 7) * np.exp(-t / 0.003) * 0.5
    # The beater's knock, which small speakers still play.
    knock = np.sin(2 * math.pi * 2400 * t) * np.exp(-t / 0.012) * 0.35
    return _to_8bit(_fade_tail(body + click + knock, 100), peak=126)


def snare():
    """A clap-like snare with a low thump under it, so that on the kick's
    channel it also stands in for the kick on the back beats; its tone and
    rattle are driven into saturation for the crack."""
    n = int(DRUM_RATE * 0.18)
    t = np.arange(n) / DRUM_RATE
    thump = np.sin(2 * math.pi * np.cumsum(46.0 + 110.0 * np.exp(-t / 0.02)) / DRUM_RATE)
    thump *= np.exp(-t / 0.2) * 3.4
    tone = np.sin(2 * math.pi * 185 * t) + 0.6 * np.sin(2 * math.pi * 330 * t)
    tone *= np.exp(-t / 0.035) * 0.5
    rattle = _highpass(_noise(n, 11), 0.25) * (np.exp(-t / 0.11) + 0.8 * np.exp(-t / 0.012))
    crack = np.tanh(2.5 * (tone + rattle)) * 1.0
    return _to_8bit(_fade_tail(thump + crack, 400), peak=124)


def hat():
    n = int(CYMBAL_RATE * 0.045)
    t = np.arange(n) / CYMBAL_RATE
    fizz = _highpass(_noise(n, 23), 0.55) * np.exp(-t / 0.018)
    return _to_8bit(_fade_tail(fizz, 100), peak=110)


def cymbal():
    """Steady bright noise, played as a ping-pong loop of its 1920 frames
    after a lead-in frame: the crash's decay and the open hat's short ring
    both come from the instrument's envelope and fade-out. Forward and back,
    the loop spans 3840 frames (115 ms) and turns without a seam; the
    instrument's vibrato bends it as it rings, so that it never lines up
    with itself."""
    n = 1920
    fizz = _highpass(_noise(n, 31), 0.4)
    return _to_8bit(np.concatenate(([fizz[0]], fizz)), peak=118)


def _additive(length, harmonics):
    """One period of `length` frames, repeated to fill LOOP_FRAMES."""
    t = np.arange(length) / length
    wave = np.zeros(length)
    for h, amp, phase in harmonics:
        wave += amp * np.sin(2 * math.pi * h * t + phase)
    return np.tile(wave, LOOP_FRAMES // length)


def bass():
    # A saw with a strong fundamental, rolled off so the low notes stay round.
    partials = [(h, (1.0 / h) * math.exp(-h / 18.0), 0.0) for h in range(1, 41)]
    partials[0] = (1, 1.6, 0.0)
    return _to_8bit(_additive(CYCLE["bass"], partials), peak=122)


def pulse():
    # A 25 % pulse: the bright chip voice of the arpeggiated chords.
    duty = 0.25
    partials = [(h, (2 / (math.pi * h)) * math.sin(math.pi * h * duty) * math.exp(-h / 10.0), math.pi / 2)
                for h in range(1, 32)]
    return _to_8bit(_additive(CYCLE["pulse"], partials), peak=118)


LEAD_IN = CYCLE["lead"]    # frames before the lead's loop
LEAD_HARMONICS = ((1, 1.0), (2, 0.6), (3, 0.6), (4, 0.35), (5, 0.1))


def lead():
    """Cosine harmonics, the second to fourth giving it its presence: eight
    periods, played as a forward loop, which repeats them without a seam
    (a ping-pong loop would turn between two frames on a slope). LEAD_IN
    frames of the same wave, faded in, lead into the loop, so that a note
    does not start on the wave's peak."""
    period = CYCLE["lead"]
    t = np.arange(-LEAD_IN, LOOP_FRAMES // 2) / period
    wave = sum(-a * np.cos(2 * math.pi * h * t) for h, a in LEAD_HARMONICS)
    wave[:LEAD_IN] *= np.sin(0.5 * math.pi * np.arange(LEAD_IN) / LEAD_IN) ** 2
    return _to_8bit(wave, peak=112)


def pad():
    """Root, fifth and octave of soft saws, the roots a little apart (127,
    128 and 129 cycles in 4096 frames, about 13 cents): an open chord with a
    slow chorus, played without an arpeggio. Every partial is a cosine (of
    either sign) of a whole number of cycles in 4096 frames, so the wave is
    mirror-symmetric about frame 0 and frame 2048: its first half, played as
    a ping-pong loop after a lead-in frame, is the whole 4096-frame loop."""
    n = 4096
    t = (np.arange(n // 2) + 0.5) / n
    wave = np.zeros(n // 2)
    middle = n // CYCLE["pad"]
    voices = ((middle - 1, 0.7), (middle, 1.0), (middle + 1, 0.7), (middle * 3 // 2, 0.6),
              (middle * 2, 0.35))
    signs = _noise(len(voices) * 12, PAD_SIGNS) > 0
    for v, (cycles, amp) in enumerate(voices):
        for h in range(1, 13):
            level = amp * math.exp(-h / 5.0) / h * (1 if signs[12 * v + h - 1] else -1)
            wave += level * np.cos(2 * math.pi * cycles * h * t)
    return _to_8bit(np.concatenate(([wave[0]], wave)), peak=118)


def keys():
    # A soft, slightly hollow tone for the quiet statements of the hook.
    partials = [(1, 1.0, 0.0), (2, 0.5, 0.4), (3, 0.4, 0.0), (4, 0.2, 1.0), (5, 0.12, 0.0),
                (6, 0.08, 0.0)]
    return _to_8bit(_additive(CYCLE["keys"], partials), peak=118)
