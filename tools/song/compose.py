"""Turns the score into the rows of each order, one channel at a time:
0 drums, 1 bass, 2 chords, 3 lead. Identical orders share a pattern."""
from score import ARRANGEMENT, BASS, CHORD_RHYTHMS, CHORDS, DRUMS, MELODIES, PROGRESSIONS
from xmfile import EMPTY, KEY_OFF

ROWS = 64
STEP_ROWS = 2
BAR_STEPS = 16
CHANNELS = 4

# Instrument numbers (1-based, as in the cells).
KICK, SNARE, HAT, CYMBAL, BASS_INS, PULSE, LEAD, PAD, KEYS = range(1, 10)
MELODIC = {"lead": LEAD, "keys": KEYS}

# Effect numbers.
ARPEGGIO, TONE_PORTA, VIBRATO, PORTA_VOLSLIDE = 0x0, 0x3, 0x4, 0x5
SET_PANNING, SAMPLE_OFFSET, VOLUME_SLIDE, KEY_OFF_EFFECT = 0x8, 0x9, 0xA, 0x14

DRUM_NOTE = 61                      # C-5 plays the drums at their own rate
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'A5' -> 81; sharps are written with '#'."""
    base = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + base


def xm_note(midi_note):
    note = midi_note - 11
    if not 1 <= note <= 96:
        raise ValueError(f"note {midi_note} outside the XM range")
    return note


def vol(level):
    """Volume column: set volume 0..64."""
    return 0x10 + level


def bar_chords(order):
    prog = PROGRESSIONS[order["prog"]]
    return prog[2 * order["half"]:2 * order["half"] + 2]


def _steps(text):
    if len(text) != BAR_STEPS:
        raise ValueError(f"bar of {len(text)} steps: {text!r}")
    return text


def drums(order):
    track = [EMPTY] * ROWS
    hat_side = 0
    for bar, style in enumerate(order["drums"]):
        steps = _steps(DRUMS[style])
        snares = [i for i, c in enumerate(steps) if c in "Sr"]
        rising = style in ("roll", "fill")
        for i, c in enumerate(steps):
            row = bar * 32 + i * STEP_ROWS
            if c == "K":
                track[row] = (DRUM_NOTE, KICK, 0, 0, 0)
            elif c == "k":
                track[row] = (DRUM_NOTE, KICK, vol(40), 0, 0)
            elif c in "Sr":
                level = 0
                if rising:
                    level = vol(24 + (40 * snares.index(i)) // max(1, len(snares) - 1))
                track[row] = (DRUM_NOTE, SNARE, level, 0, 0)
                if c == "r":
                    track[row + 1] = (DRUM_NOTE, SNARE, level, 0, 0)
            elif c == "g":
                track[row] = (DRUM_NOTE, SNARE, vol(22), SAMPLE_OFFSET, 0x04)
            elif c in "hH":
                if style == "hats":
                    level = vol(14 + 2 * i + 16 * bar)
                else:
                    level = vol(34 if c == "h" else 48)
                track[row] = (DRUM_NOTE, HAT, level, SET_PANNING, (0x68, 0x98)[hat_side])
                hat_side ^= 1
            elif c == "o":
                track[row] = (DRUM_NOTE, CYMBAL, vol(22), KEY_OFF_EFFECT, 1)
            elif c == "C":
                track[row] = (DRUM_NOTE, CYMBAL, 0, KEY_OFF_EFFECT, 1)
            elif c != ".":
                raise ValueError(f"drum token {c!r}")
    return track


def bass(order):
    track = [EMPTY] * ROWS
    offsets = {"R": 0, "O": 12, "F": 7, "f": -5}
    for bar, style in enumerate(order["bass"]):
        root = midi(CHORDS[bar_chords(order)[bar]][2])
        text = BASS[style]
        tokens = []
        i = 0
        while i < len(text):
            if text[i] == "/":
                tokens.append("/" + text[i + 1])
                i += 2
            else:
                tokens.append(text[i])
                i += 1
        if len(tokens) != BAR_STEPS:
            raise ValueError(f"bass bar of {len(tokens)} steps: {text!r}")
        gliding = released = False
        for step, tok in enumerate(tokens):
            row = bar * 32 + step * STEP_ROWS
            if tok[-1] in offsets:
                note = xm_note(root + offsets[tok[-1]])
                gliding = tok.startswith("/")
                if gliding:
                    # The volume column's tone portamento, without an
                    # instrument byte so the envelope runs on.
                    track[row] = (note, 0, 0xF3, 0, 0)
                    track[row + 1] = (0, 0, 0xF0, 0, 0)
                else:
                    track[row] = (note, BASS_INS, 0, 0, 0)
                released = False
            elif tok == "-":
                if gliding:
                    track[row] = (0, 0, 0xF0, 0, 0)
                    track[row + 1] = (0, 0, 0xF0, 0, 0)
            elif tok == ".":
                if not released:
                    track[row] = (KEY_OFF, 0, 0, 0, 0)
                released, gliding = True, False
            else:
                raise ValueError(f"bass token {tok!r}")
    return track


def chords(order):
    """Every row carries the arpeggio of its bar's chord, so that tails and
    releases keep sounding the chord rather than its root."""
    track = [EMPTY] * ROWS
    names = bar_chords(order)
    sounding = pad_on = False
    side = 0
    for bar, style in enumerate(order["chords"]):
        root_name, arp, _ = CHORDS[names[bar]]
        root = xm_note(midi(root_name))
        for i, c in enumerate(_steps(CHORD_RHYTHMS[style])):
            row = bar * 32 + i * STEP_ROWS
            cell = [0, 0, 0, ARPEGGIO, arp]
            if c in "Xx":
                cell[0:2] = [root, PULSE]
                if c == "x":
                    cell[2] = vol(26)
                elif order["chord_pan"] == "wide":
                    cell[2] = (0xC5, 0xCB)[side]
                    side ^= 1
                sounding, pad_on = True, False
            elif c == "P":
                # A pad chord that follows a sounding pad keeps its envelope:
                # the new root comes without an instrument byte.
                cell[0:2] = [root, 0 if pad_on else PAD]
                sounding = pad_on = True
            elif c == ".":
                if sounding:
                    cell[0] = KEY_OFF
                sounding = pad_on = False
            elif c != "-":
                raise ValueError(f"chord token {c!r}")
            track[row] = tuple(cell)
            track[row + 1] = (0, 0, 0, ARPEGGIO, arp)
    return track


def _melody_bars(order):
    name, instrument, shift, level = order["lead"]
    bars = MELODIES[name][2 * order["half"]:2 * order["half"] + 2]
    return bars, MELODIC[instrument], shift, level


def lead(order):
    track = [EMPTY] * ROWS
    kind = order["lead"][0]
    if kind == "riser":
        return riser()
    if kind == "run":
        return runs(order)
    bars, instrument, shift, level = _melody_bars(order)
    held = 0
    gliding = 0
    # A rest at the start of the order releases whatever the order before
    # left sounding.
    released = False
    for bar, text in enumerate(bars):
        tokens = text.split()
        if len(tokens) != BAR_STEPS:
            raise ValueError(f"melody bar of {len(tokens)} steps: {text!r}")
        for i, tok in enumerate(tokens):
            row = bar * 32 + i * STEP_ROWS
            if tok == ".":
                if not released:
                    track[row] = (KEY_OFF, 0, 0, 0, 0)
                released = True
                held = gliding = 0
            elif tok in ("-", ">"):
                held += 1
                if tok == ">":
                    effect = (VOLUME_SLIDE, 0x03)
                elif gliding:
                    effect = (TONE_PORTA, 0)
                    gliding -= 1
                elif held >= 2:
                    effect = (VIBRATO, 0x61)
                else:
                    effect = None
                if effect:
                    track[row] = (0, 0, 0, *effect)
                    track[row + 1] = (0, 0, 0, *effect)
            elif tok.startswith("/"):
                note = xm_note(midi(tok[1:]) + 12 * shift)
                track[row] = (note, 0, 0, TONE_PORTA, 0x06)
                track[row + 1] = (0, 0, 0, TONE_PORTA, 0)
                gliding, held, released = 2, 0, False
            else:
                note = xm_note(midi(tok) + 12 * shift)
                track[row] = (note, instrument, vol(level) if level else 0, 0, 0)
                held, gliding, released = 0, 0, False
    return track


def runs(order):
    """Sixteenth-note runs through the tones of each bar's chord."""
    _, instrument, level = order["lead"]
    track = [EMPTY] * ROWS
    figure = [0, 1, 2, 3, 2, 1, 2, 3, 4, 3, 2, 1, 2, 3, 2, 1]
    for bar, name in enumerate(bar_chords(order)):
        root_name, arp, _ = CHORDS[name]
        root = midi(root_name) + 12
        tones = [root, root + (arp >> 4), root + (arp & 15), root + 12, root + 12 + (arp >> 4)]
        for i, index in enumerate(figure):
            row = bar * 32 + i * STEP_ROWS
            accent = level + (8 if i % 4 == 0 else 0)
            track[row] = (xm_note(tones[index]), MELODIC[instrument], vol(accent), 0, 0)
    return track


def riser():
    """A noise sweep over the second bar: the cymbal from C-3 glides up to
    C-7 while its volume slides up."""
    track = [EMPTY] * ROWS
    track[0] = (KEY_OFF, 0, 0, 0, 0)
    track[32] = (37, CYMBAL, vol(12), 0, 0)
    track[33] = (85, 0, 0, TONE_PORTA, 0x07)
    for row in range(34, 64):
        track[row] = (0, 0, 0, PORTA_VOLSLIDE, 0x10)
    return track


def compose():
    """Returns (order table, patterns): each pattern is 64 rows of 4 cells."""
    patterns = []
    index = {}
    orders = []
    for order in ARRANGEMENT:
        columns = [drums(order), bass(order), chords(order), lead(order)]
        rows = [tuple(col[r] for col in columns) for r in range(ROWS)]
        key = tuple(rows)
        if key not in index:
            index[key] = len(patterns)
            patterns.append(rows)
        orders.append(index[key])
    return orders, patterns
