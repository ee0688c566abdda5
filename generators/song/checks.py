"""Checks of what the written module plays, read back from its cells: no
lead note clashes with the chord, each drop opens with a kick and a crash,
the intro closes on the end of a stop bar, and no bass or chord note starts
again over one that still sounds.

Each check takes the module as read_module returns it and gives a list of
problems, empty when it passes."""
import math

from compose import (BASS_CH, CHORD_CH, CYMBAL, DRUM_CH, FX_CH, KICK, LEAD_CH, ROWS,
                     STEP_ROWS)
from xmfile import KEY_OFF

INTRO_TICKS, INTRO_RATE = 2000, 70     # the intro's length on its 70 Hz clock
BAR_ROWS = 16 * STEP_ROWS
BEAT_ROWS = 4 * STEP_ROWS
PORTA_EFFECTS = (0x3, 0x5)


def played_rows(song):
    """(order, row, cells) for every row of the orders, in play order."""
    for o, p in enumerate(song["orders"]):
        for r, row in enumerate(song["patterns"][p]):
            yield o, r, row


def _is_note(cell):
    return 0 < cell[0] < KEY_OFF


def _is_portamento(cell):
    return cell[2] >= 0xF0 or cell[3] in PORTA_EFFECTS


def _semitone_apart(a, b):
    return (a - b) % 12 in (1, 11)


def _lead_notes(rows):
    """(start index, end index, note) of each lead note, from its row to the
    next note or key-off on the lead channel."""
    notes, current = [], None
    for i, (_o, _r, row) in enumerate(rows):
        cell = row[LEAD_CH]
        if cell[0]:
            if current:
                notes.append((current[0], i, current[1]))
            current = (i, cell[0]) if cell[0] != KEY_OFF else None
    if current:
        notes.append((current[0], len(rows), current[1]))
    return notes


def _chord_tones(rows):
    """The chord sounding on each row: the pitch classes of the chord
    channel's root and its arpeggio steps (the root and fifth of the pad,
    which has no arpeggio), or None while it rests."""
    tones, root = [], None
    for _o, _r, row in rows:
        note, _ins, _vol, effect, param = row[CHORD_CH]
        if note == KEY_OFF:
            root = None
        elif note:
            root = note
        if root is None or effect != 0:
            tones.append(None)
        else:
            steps = (param >> 4, param & 15) if param else (7, 0)
            tones.append({root % 12, (root + steps[0]) % 12, (root + steps[1]) % 12})
    return tones


def check_clashes(song):
    """No lead note a beat or longer sounds a semitone from a chord tone on
    a beat."""
    rows = list(played_rows(song))
    tones = _chord_tones(rows)
    problems = []
    for start, end, note in _lead_notes(rows):
        if end - start < BEAT_ROWS:
            continue
        for i in range(start, end):
            if rows[i][1] % BEAT_ROWS == 0 and tones[i] and \
                    any(_semitone_apart(note, t) for t in tones[i]):
                o, r, _ = rows[i]
                problems.append(f"order {o} row {r}: lead note {note} a semitone from the chord")
                break
    return problems


def check_drops(song, drop_orders):
    problems = []
    for o in drop_orders:
        first = song["patterns"][song["orders"][o]][0]
        if not (_is_note(first[DRUM_CH]) and first[DRUM_CH][1] == KICK):
            problems.append(f"order {o}: the drop has no kick on its downbeat")
        if not (_is_note(first[FX_CH]) and first[FX_CH][1] == CYMBAL):
            problems.append(f"order {o}: the drop has no crash on its downbeat")
    return problems


def intro_rows(song):
    """The rows the intro plays, or None when its end falls inside a row."""
    rows = INTRO_TICKS * song["bpm"] * 2 / (INTRO_RATE * 5 * song["speed"])
    return int(rows) if rows == int(rows) else None


def check_intro_end(song):
    """The intro's last tick ends a stop bar: one hit on its first row, and
    no channel starting a note after it."""
    rows = intro_rows(song)
    if rows is None or rows % BAR_ROWS:
        return [f"the intro ends inside a bar ({rows} rows)"]
    if any(cell[3] == 0xF for _o, _r, row in played_rows(song) for cell in row):
        return ["the song changes its speed, so the intro's end is not where it seems"]
    start = rows - BAR_ROWS
    pattern = song["patterns"][song["orders"][start // ROWS]]
    bar = pattern[start % ROWS:start % ROWS + BAR_ROWS]
    problems = []
    if not (_is_note(bar[0][DRUM_CH]) and bar[0][DRUM_CH][1] == KICK):
        problems.append("the intro's last bar does not open with a kick")
    for r, row in enumerate(bar[1:], 1):
        if any(_is_note(cell) for cell in row):
            problems.append(f"the intro's last bar starts a note on its row {r}: not a stop bar")
            break
    return problems


class _Voice:
    """What the score says about one channel's loudness, row by row."""

    def __init__(self, song):
        self.song = song
        self.instrument = None
        self.volume = 0
        self.released = None    # ticks since the key-off, or None
        self.age = 0            # ticks since the instrument reset

    def audible(self):
        if self.instrument is None or self.volume <= 0:
            return False
        ins = self.song["instruments"][self.instrument]
        if self.released is not None:
            fade_ticks = math.ceil(65536 / max(1, 2 * ins["fadeout"]))
            if not ins["vol_type"] & 1 or self.released >= fade_ticks:
                return False
        points = ins["vol_env"]
        ends = ins["vol_type"] & 1 and not ins["vol_type"] & 2 and points[-1][1] == 0
        return not (ends and self.age >= points[-1][0])

    def play(self, cell):
        note, ins, volume, effect, param = cell
        speed = self.song["speed"]
        if ins and not _is_portamento(cell) and ins <= len(self.song["instruments"]):
            self.instrument = ins - 1
            self.volume = self.song["instruments"][ins - 1]["volume"]
            self.released, self.age = None, 0
        if 0x10 <= volume <= 0x50:
            self.volume = volume - 0x10
        elif volume >> 4 in (6, 7):
            self.volume += speed * (volume & 15) * (1 if volume >> 4 == 7 else -1)
        if effect in (0xA, 0x5, 0x6):
            slide = (param >> 4) if param >> 4 else -(param & 15)
            self.volume += (speed - 1) * slide
        elif effect == 0xC:
            self.volume = param
        self.volume = max(0, min(64, self.volume))
        if (note == KEY_OFF or effect == 0x14) and self.released is None:
            self.released = 0
        self.age += speed
        if self.released is not None:
            self.released += speed


def check_restarts(song):
    """No bass or chord note starts again while the one before still
    sounds: a fade on the row before, or a gap, must come first."""
    problems = []
    for channel, name in ((BASS_CH, "bass"), (CHORD_CH, "chords")):
        voice = _Voice(song)
        for o, r, row in played_rows(song):
            cell = row[channel]
            if _is_note(cell) and not _is_portamento(cell) and voice.audible():
                problems.append(f"order {o} row {r}: the {name} note starts over a sounding one")
            voice.play(cell)
    return problems


def song_rows(song):
    return sum(len(song["patterns"][p]) for p in song["orders"])


def check_song_end(song, invitation_rows):
    """The song ends within a bar of the whole invitation, on a final bar
    that starts on a bar line and plays only its first row."""
    problems = []
    rows = song_rows(song)
    if abs(rows - invitation_rows) >= BAR_ROWS:
        problems.append(f"the song ends {rows - invitation_rows:+d} rows from the invitation's "
                        "end: more than a bar")
    final = song["patterns"][song["orders"][-1]]
    if (rows - len(final)) % BAR_ROWS or len(final) > BAR_ROWS:
        problems.append("the song's last order is not one final bar on the bar grid")
    if any(_is_note(cell) for row in final[1:] for cell in row):
        problems.append("the final bar starts a note after its first row")
    return problems


def check_pickup_bass(song):
    """The bar after the intro's stop bar, which picks up into the song's
    next section, has its bass."""
    start = intro_rows(song) or 0
    pattern = song["patterns"][song["orders"][start // ROWS]]
    bar = pattern[start % ROWS:start % ROWS + BAR_ROWS]
    if not any(_is_note(row[BASS_CH]) for row in bar):
        return ["the pick-up bar after the intro's end has no bass"]
    return []


def check_replays(song, first_pass):
    """No later order plays the bass, chords and lead of an order of the
    first climax and answer note for note."""
    def tonal(o):
        rows = song["patterns"][song["orders"][o]]
        return tuple(tuple(row[c] for c in (BASS_CH, CHORD_CH, LEAD_CH)) for row in rows)

    first = {tonal(o): o for o in first_pass}
    problems = []
    for o in range(max(first_pass) + 1, len(song["orders"])):
        if tonal(o) in first:
            problems.append(f"order {o} replays order {first[tonal(o)]} note for note")
    return problems
