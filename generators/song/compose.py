"""Turns the score into the rows of each order, one channel at a time:
0 kick and snare, 1 bass, 2 chords, 3 lead, 4 hats, 5 crash and riser.
Identical orders share a pattern."""
from invitation import invitation_ticks, song_rows
from score import (ARRANGEMENT, BASS, BASS_ACCENTS, CHORD_RHYTHMS, CHORDS, DRUMS,
                   MELODIES, PROGRESSIONS)
from xmfile import EMPTY, KEY_OFF

SPEED, BPM = 3, 126                 # so that the intro's 2000 ticks are 15 bars
ROWS = 64
STEP_ROWS = 2
BAR_STEPS = 16
CHANNELS = 6
DRUM_CH, BASS_CH, CHORD_CH, LEAD_CH, HAT_CH, FX_CH = range(CHANNELS)

# Instrument numbers (1-based, as in the cells).
KICK, SNARE, HAT, CYMBAL, BASS_INS, PULSE, LEAD, PAD, KEYS = range(1, 10)
MELODIC = {"lead": LEAD, "keys": KEYS}

# Effect numbers.
ARPEGGIO, TONE_PORTA, VIBRATO, PORTA_VOLSLIDE = 0x0, 0x3, 0x4, 0x5
SET_PANNING, SAMPLE_OFFSET, VOLUME_SLIDE, KEY_OFF_EFFECT = 0x8, 0x9, 0xA, 0x14

# Volume column: the fastest slide down, 15 on each of a row's two sliding
# ticks (so 30 within one row of three); and the first tone-portamento byte.
FADE_OUT = 0x6F
GLIDE_COLUMN = 0xF0

MATCHED_KICK = 56                   # the kick of the beats with the snare's sub
SOFT_KICK = 34                      # the kick between the beats
DRUM_NOTE = 61                      # C-5 plays the drums at their own rate
PAD_VOLUME = 40                     # the pad sample's volume
RESTART_ORDER = 1                   # where the song loops to
RISER_VOLUME = 6                    # where the riser starts
LAYER_VOLUME = 64                   # the pad layer's
RISER_STEP = 4                      # rows a step of its rise takes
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
    """The kick and snare line of each bar."""
    track = [EMPTY] * ROWS
    for bar, style in enumerate(order["drums"]):
        steps = _steps(DRUMS[style][0])
        snares = [i for i, c in enumerate(steps) if c in "Sr"]
        rising = style in ("roll", "fill", "pickup")
        for i, c in enumerate(steps):
            row = bar * 32 + i * STEP_ROWS
            if c == "K":
                track[row] = (DRUM_NOTE, KICK, 0, 0, 0)
            elif c == "k":
                track[row] = (DRUM_NOTE, KICK, vol(SOFT_KICK), 0, 0)
            elif c == "M":
                track[row] = (DRUM_NOTE, KICK, vol(MATCHED_KICK), 0, 0)
            elif c in "Sr":
                level = 0
                if rising:
                    level = vol(40 + (24 * snares.index(i)) // max(1, len(snares) - 1))
                track[row] = (DRUM_NOTE, SNARE, level, 0, 0)
                if c == "r":
                    track[row + 1] = (DRUM_NOTE, SNARE, level, 0, 0)
            elif c == "g":
                track[row] = (DRUM_NOTE, SNARE, vol(26), SAMPLE_OFFSET, 0x04)
            elif c != ".":
                raise ValueError(f"drum token {c!r}")
    return track


def hats(order):
    """The hat line of each bar, the closed hats alternating sides."""
    track = [EMPTY] * ROWS
    side = 0
    for bar, style in enumerate(order["drums"]):
        for i, c in enumerate(_steps(DRUMS[style][1])):
            row = bar * 32 + i * STEP_ROWS
            if c in "hH":
                if style == "hats":
                    level = vol(24 + 2 * i + 12 * bar)
                else:
                    level = vol(60 if c == "h" else 64)
                track[row] = (DRUM_NOTE, HAT, level, SET_PANNING, (0x30, 0xD0)[side])
                side ^= 1
            elif c == "o":
                track[row] = (DRUM_NOTE, CYMBAL, vol(26), KEY_OFF_EFFECT, 1)
            elif c != ".":
                raise ValueError(f"hat token {c!r}")
    return track


def crashes(order):
    """The crash on the first step of the bars that ask for one, or the
    riser over the whole order."""
    if order["riser"]:
        return riser()
    track = [EMPTY] * ROWS
    for bar, style in enumerate(order["drums"]):
        if DRUMS[style][2]:
            track[bar * 32] = (DRUM_NOTE, CYMBAL, vol(64), KEY_OFF_EFFECT, 1)
    return track


def _bass_tokens(text):
    tokens = []
    i = 0
    while i < len(text):
        step = 2 if text[i] == "/" else 1
        tokens.append(text[i:i + step])
        i += step
    if len(tokens) != BAR_STEPS:
        raise ValueError(f"bass bar of {len(tokens)} steps: {text!r}")
    return tokens


def bass(order):
    track = [EMPTY] * ROWS
    offsets = {"R": 0, "O": 12, "F": 7, "f": -5}
    for bar, style in enumerate(order["bass"]):
        root = midi(CHORDS[bar_chords(order)[bar]][2]) + order["shift"]
        accents = list(BASS_ACCENTS.get(style, [0] * BAR_STEPS))
        gliding = released = False
        for step, tok in enumerate(_bass_tokens(BASS[style])):
            row = bar * 32 + step * STEP_ROWS
            if tok[-1] in offsets:
                note = xm_note(root + offsets[tok[-1]])
                gliding = tok.startswith("/")
                if gliding:
                    # The volume column's tone portamento, without an
                    # instrument byte so the envelope runs on.
                    track[row] = (note, 0, 0xF3, 0, 0)
                    track[row + 1] = (0, 0, GLIDE_COLUMN, 0, 0)
                else:
                    level = vol(accents[step]) if accents[step] else 0
                    track[row] = (note, BASS_INS, level, 0, 0)
                released = False
            elif tok == "-":
                if gliding:
                    track[row] = (0, 0, GLIDE_COLUMN, 0, 0)
                    track[row + 1] = (0, 0, GLIDE_COLUMN, 0, 0)
            elif tok == ".":
                if not released:
                    track[row] = (KEY_OFF, 0, 0, 0, 0)
                released, gliding = True, False
            else:
                raise ValueError(f"bass token {tok!r}")
    return track


def chords(order):
    """Every row of the pulse carries the arpeggio of its bar's chord, so
    that tails and releases keep sounding the chord rather than its root;
    the pad sounds its own root, fifth and octave."""
    track = [EMPTY] * ROWS
    names = bar_chords(order)
    sounding = pad_on = on_pad = False
    side = 0
    for bar, style in enumerate(order["chords"]):
        root_name, arp, _ = CHORDS[names[bar]]
        root = xm_note(midi(root_name) + order["shift"])
        for i, c in enumerate(_steps(CHORD_RHYTHMS[style])):
            row = bar * 32 + i * STEP_ROWS
            cell = [0, 0, 0, ARPEGGIO, arp]
            if c in "Xx":
                cell[0:2] = [root, PULSE]
                if c == "x":
                    cell[2] = vol(26)
                elif order["chord_pan"] == "wide":
                    cell[2] = (0xC2, 0xCE)[side]
                    side ^= 1
                sounding, pad_on, on_pad = True, False, False
            elif c == "P":
                # A pad chord that follows a sounding pad keeps its envelope:
                # the new root comes without an instrument byte, and sets
                # the volume that the fade before it took away.
                cell[0:3] = [root, 0, vol(PAD_VOLUME)] if pad_on else [root, PAD, 0]
                sounding = pad_on = on_pad = True
            elif c == ".":
                if sounding:
                    cell[0] = KEY_OFF
                sounding = pad_on = False
            elif c != "-":
                raise ValueError(f"chord token {c!r}")
            if on_pad:
                # The pad holds its open chord in the sample itself.
                cell[3:5] = [0, 0]
            track[row] = tuple(cell)
            track[row + 1] = (0, 0, 0, *cell[3:5])
    return track


def _melody_bars(order):
    name, instrument, shift, level = order["lead"]
    bars = MELODIES[name][2 * order["half"]:2 * order["half"] + 2]
    return bars, MELODIC[instrument], 12 * shift + order["shift"], level


def _held_effect(tok, held, gliding):
    if tok == ">":
        return (VOLUME_SLIDE, 0x03)
    if gliding:
        return (TONE_PORTA, 0)
    if held >= 2:
        return (VIBRATO, 0x61)
    return None


def lead(order):
    if order["lead"][0] == "run":
        return runs(order)
    track = [EMPTY] * ROWS
    bars, instrument, shift, level = _melody_bars(order)
    held = gliding = 0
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
                effect = _held_effect(tok, held, gliding)
                gliding = max(0, gliding - 1)
                if effect:
                    track[row] = (0, 0, 0, *effect)
                    track[row + 1] = (0, 0, 0, *effect)
            elif tok.startswith("/"):
                note = xm_note(midi(tok[1:]) + shift)
                track[row] = (note, 0, 0, TONE_PORTA, 0x06)
                track[row + 1] = (0, 0, 0, TONE_PORTA, 0)
                gliding, held, released = 2, 0, False
            else:
                note = xm_note(midi(tok) + shift)
                track[row] = (note, instrument, vol(level) if level else 0, 0, 0)
                held, gliding, released = 0, 0, False
    return track


def runs(order):
    """Sixteenth-note runs through the tones of each bar's chord."""
    _, instrument, level, *shape = order["lead"]
    track = [EMPTY] * ROWS
    figure = RUN_FIGURES[shape[0] if shape else "up"]
    for bar, name in enumerate(bar_chords(order)):
        root_name, arp, _ = CHORDS[name]
        root = midi(root_name) + 12 + order["shift"]
        tones = [root, root + (arp >> 4), root + (arp & 15), root + 12, root + 12 + (arp >> 4)]
        for i, index in enumerate(figure):
            row = bar * 32 + i * STEP_ROWS
            accent = level + (6 if i % 4 == 0 else 0)
            track[row] = (xm_note(tones[index]), MELODIC[instrument], vol(accent), 0, 0)
    return track


# Which tone of the chord each sixteenth of a run plays (0 the root, 4 the
# third an octave up).
RUN_FIGURES = {
    "up": [0, 1, 2, 3, 2, 1, 2, 3, 4, 3, 2, 1, 2, 3, 2, 1],
    "down": [4, 3, 2, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 2, 3],
}


def riser():
    """A noise sweep over both bars: the cymbal from C-3 glides up to C-7,
    its volume rising by two every RISER_STEP rows into the drop."""
    track = [EMPTY] * ROWS
    track[0] = (37, CYMBAL, vol(RISER_VOLUME), 0, 0)
    track[1] = (85, 0, 0, TONE_PORTA, 0x03)
    for row in range(2, ROWS):
        rising = row % RISER_STEP == 0
        track[row] = (0, 0, 0, PORTA_VOLSLIDE, 0x10) if rising else (0, 0, 0, TONE_PORTA, 0)
    return track


GAP_ROW = ROWS - 2 * STEP_ROWS     # the last half beat of an order
PORTA_DOWN, SET_VOLUME = 0x2, 0x10
TAIL_SLIDE = 0x62                   # volume column: down 2 a tick
TAIL_BEND = 0x06                    # the crash's tail bends down


def cut_gap(tracks):
    """The order's last half beat cut on every channel but the drums': the
    tonal channels fade out within a row, the riser stops."""
    for c in (BASS_CH, CHORD_CH, LEAD_CH):
        tracks[c][GAP_ROW:] = [(0, 0, FADE_OUT, 0, 0)] + [EMPTY] * (ROWS - GAP_ROW - 1)
    tracks[FX_CH][GAP_ROW:] = [(0, 0, SET_VOLUME, 0, 0)] + [EMPTY] * (ROWS - GAP_ROW - 1)


def pad_layer(order, track):
    """The pad on the crash channel, a chord a bar from the bar's first row
    (after a crash there, from its second step), faded out over the two rows
    before the next."""
    track = list(track)
    for bar, name in enumerate(bar_chords(order)):
        start = bar * 32 + (STEP_ROWS if track[bar * 32] != EMPTY else 0)
        root = xm_note(midi(CHORDS[name][0]) + order["shift"])
        track[start] = (root, PAD, vol(LAYER_VOLUME), 0, 0)
        track[bar * 32 + 30] = track[bar * 32 + 31] = (0, 0, FADE_OUT, 0, 0)
    return track


def crash_tail(track):
    """The first bar's crash fades out within the bar and bends down as it
    goes, so that its loop never repeats itself."""
    track = list(track)
    for row in range(1, 32):
        track[row] = (0, 0, TAIL_SLIDE, PORTA_DOWN, TAIL_BEND if row == 1 else 0)
    return track


def _restarts(cell):
    """A cell that starts its note again (not a glide into it)."""
    note, _ins, volume, effect, _param = cell
    gliding = volume >= GLIDE_COLUMN or effect in (TONE_PORTA, PORTA_VOLSLIDE)
    return 0 < note < KEY_OFF and not gliding


def _fade_before(cell):
    """The row before a restart fades the sounding note out; a glide held
    there moves from the volume column to the effect column."""
    note, ins, volume, effect, param = cell
    if volume >= GLIDE_COLUMN:
        if effect not in (0, TONE_PORTA) or (effect == 0 and param):
            raise ValueError(f"no room for a fade in {cell}")
        effect, param = TONE_PORTA, 0
    elif volume:
        raise ValueError(f"no room for a fade in {cell}")
    return (note, ins, FADE_OUT, effect, param)


def final_rows():
    """The rows of the last order: what the whole invitation leaves after
    the others, so that the song's final bar and its tails end with it."""
    rows = song_rows(invitation_ticks(), SPEED, BPM) - ROWS * (len(ARRANGEMENT) - 1)
    if not 16 <= rows <= ROWS:
        raise ValueError(f"the invitation leaves {rows} rows for the final bar, not 16 to {ROWS}: "
                         "the arrangement needs re-cutting to its length")
    return rows


# The effect that slides the volume down beside each held effect: vibrato
# and tone portamento go on while the volume slides.
HARD_FADES = {0: VOLUME_SLIDE, VOLUME_SLIDE: VOLUME_SLIDE, VIBRATO: 0x6,
              TONE_PORTA: PORTA_VOLSLIDE}
HARD_FADE_PARAM = 0x0F
HARD_FADE_LEVEL = 44                # what the volume column's fade leaves at 14


def _hard_fade(cell):
    """A fade before a restart that the effect column's slide doubles, for a
    part loud enough that the volume column's alone leaves it sounding: 30
    down in the row's two sliding ticks, 60 with both."""
    note, ins, volume, effect, param = cell
    if effect in HARD_FADES and (effect or not param):
        return (note, ins, volume, HARD_FADES[effect], HARD_FADE_PARAM)
    return cell


def fade_restarts(columns, channel, release=False, hard=False):
    """Fades out the sounding note on the row before each restart of the
    channel, across order boundaries and the loop to the restart order;
    with `hard`, a note set louder than HARD_FADE_LEVEL fades with both
    columns. columns[o][channel] is the channel's track in order o."""
    rows = [row for order in columns for row in order[channel]]
    sounding = False
    level = 0
    follows = list(range(1, len(rows))) + [RESTART_ORDER * ROWS]
    for index in range(len(rows)):
        nxt = rows[follows[index]]
        if rows[index][0] and rows[index][0] != KEY_OFF:
            sounding = True
            volume = rows[index][2]
            level = volume - 0x10 if 0x10 <= volume <= 0x50 else level
        if sounding and (_restarts(nxt) or (release and nxt[0] == KEY_OFF)):
            rows[index] = _fade_before(rows[index])
            if hard and level > HARD_FADE_LEVEL:
                rows[index] = _hard_fade(rows[index])
    start = 0
    for order in columns:
        length = len(order[channel])
        order[channel] = rows[start:start + length]
        start += length


def _merged_fades(plain, faded):
    """One track for orders whose tracks differ only in the fades before
    restarts: each fade that any of them needs. A fade on an order's last
    rows before one that does not restart only ends a tail a row early."""
    rows = list(plain)
    for track in faded:
        for r, cell in enumerate(track):
            if cell != plain[r]:
                rows[r] = cell
    return rows


def compose():
    """Returns (order table, patterns): each pattern is 64 rows of
    CHANNELS cells. Orders that play the same score share one pattern."""
    columns = [[drums(order), bass(order), chords(order), lead(order), hats(order),
                crashes(order)] for order in ARRANGEMENT]
    for order, tracks in zip(ARRANGEMENT, columns):
        if order["gap"]:
            cut_gap(tracks)
        if order["layer"]:
            tracks[FX_CH] = pad_layer(order, tracks[FX_CH])
        if order["tail"]:
            tracks[FX_CH] = crash_tail(tracks[FX_CH])
    last = final_rows()
    columns[-1] = [track[:last] for track in columns[-1]]
    plain = [[list(track) for track in order] for order in columns]
    fade_restarts(columns, BASS_CH, release=True)
    fade_restarts(columns, CHORD_CH)
    fade_restarts(columns, LEAD_CH, hard=True)
    patterns = []
    index = {}
    orders = []
    for o, order in enumerate(plain):
        key = tuple(tuple(track) for track in order)
        if key not in index:
            index[key] = len(patterns)
            patterns.append([])
        orders.append(index[key])
    for p in range(len(patterns)):
        members = [o for o, n in enumerate(orders) if n == p]
        first = plain[members[0]]
        tracks = [_merged_fades(first[c], [columns[o][c] for o in members])
                  for c in range(CHANNELS)]
        patterns[p] = [tuple(track[r] for track in tracks) for r in range(len(tracks[0]))]
    return orders, patterns
