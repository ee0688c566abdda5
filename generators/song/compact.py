"""Writes the cells of the patterns with no byte that the replayer would not
miss: what a cell sets to the value it already has, it leaves out.

- A set-volume in the volume column beside an instrument byte (not on a
  portamento row) that sets the volume the instrument's sample gives anyway.
- The parameter of a vibrato (4xy), a sample offset (9xx) or a volume
  slide (A, 5, 6) that its channel's memory already holds from an earlier
  row of the same pattern.
- The instrument byte of a hit that follows a hit of the same instrument on
  its channel, when the instrument has no envelope, so that the reset the
  byte asks for would only set the volume and panning: the hit before left
  the volume where the reset would put it (or the hit sets its own), and
  nothing but a panning effect of the hits moved the panning.

Each sample's volume is the level its notes ask for most often, so that the
most cells can leave their volume out; the cells that took the sample's
former volume get it in their volume column instead. What the module plays
stays the same to the last bit."""
from collections import Counter

SET_VOLUME_LOW, SET_VOLUME_HIGH = 0x10, 0x50
VIBRATO = 0x4
SAMPLE_OFFSET = 0x9
SLIDES = (0x5, 0x6, 0xA)     # one memory for the three


def _porta(cell):
    return cell[2] >= 0xF0 or cell[3] in (0x3, 0x5)


def _takes_instrument(cell):
    return cell[1] != 0 and not _porta(cell)


def _level(cell):
    volume = cell[2]
    if SET_VOLUME_LOW <= volume <= SET_VOLUME_HIGH:
        return volume - SET_VOLUME_LOW
    return None


def choose_sample_volumes(patterns, instruments):
    """Sets each sample's volume to the level its notes ask for most often,
    a note without a set-volume asking for the sample's own volume. A sample
    keeps its volume when a note takes it with its volume column busy."""
    asked, locked = {}, set()
    for rows in patterns:
        for row in rows:
            for cell in row:
                if not _takes_instrument(cell):
                    continue
                level = _level(cell)
                if level is None and cell[2] != 0:
                    locked.add(cell[1])
                elif level is None:
                    level = instruments[cell[1] - 1].sample.volume
                asked.setdefault(cell[1], Counter())[level] += 1
    former = {n: ins.sample.volume for n, ins in enumerate(instruments, 1)}
    for number, counts in asked.items():
        counts.pop(None, None)
        if counts and number not in locked:
            top = max(counts.values())
            best = [v for v, c in counts.items() if c == top]
            sample = instruments[number - 1].sample
            sample.volume = sample.volume if sample.volume in best else min(best)
    return former


def _cell(cell, former, instruments):
    """The cell for the chosen sample volume: one that took the former
    volume from the instrument byte now sets it; one that sets the new one
    leaves it out."""
    note, ins, volume, effect, param = cell
    if _takes_instrument(cell):
        volume_now = instruments[ins - 1].sample.volume
        if volume == 0 and former[ins] != volume_now:
            volume = SET_VOLUME_LOW + former[ins]
        elif _level(cell) == volume_now:
            volume = 0
    return (note, ins, volume, effect, param)


def _plain_hit(cell):
    """A hit that sets nothing but its volume and panning (or its sample
    offset, which the reset leaves alone)."""
    note, ins, volume, effect, param = cell
    volume_ok = volume == 0 or SET_VOLUME_LOW <= volume <= SET_VOLUME_HIGH
    return 0 < note < 97 and volume_ok and effect in (0, 0x8, 0x9) and (effect or not param)


def _without_repeated_instrument(track, instruments):
    """Leaves out the instrument bytes that repeat a reset to no effect."""
    out = []
    last = None     # (instrument, volume it left, panning set by an effect)
    for cell in track:
        note, ins, volume, effect, param = cell
        if cell == (0, 0, 0, 0, 0):
            out.append(cell)
            continue
        if not _plain_hit(cell) or (ins == 0 and last is None):
            last = None
            out.append(cell)
            continue
        number = ins or last[0]
        kit = instruments[number - 1]
        plain = len(kit.vol_env.points) < 2 and len(kit.pan_env.points) < 2 and \
            not kit.vibrato[2]
        level = _level(cell)
        after = level if level is not None else (
            kit.sample.volume if ins else last[1])
        if ins and plain and last and last[0] == ins and \
                (level is not None or last[1] == kit.sample.volume) and \
                (effect == 0x8 or not last[2]):
            ins = 0
        moved = effect == 0x8 or bool(last and last[2] and not ins)
        last = (number, after, moved)
        out.append((note, ins, volume, effect, param))
    return out


def compact(patterns, instruments):
    """Returns the patterns with their redundant bytes left out; may change
    the instruments' sample volumes."""
    former = choose_sample_volumes(patterns, instruments)
    out = []
    for rows in patterns:
        memory = {}
        new_rows = []
        for row in rows:
            cells = []
            for c, cell in enumerate(row):
                note, ins, volume, effect, param = _cell(cell, former, instruments)
                family = "slide" if effect in SLIDES else effect if effect in (
                    VIBRATO, SAMPLE_OFFSET) else None
                if family and param:
                    if memory.get((c, family)) == param:
                        param = 0
                    else:
                        memory[(c, family)] = param
                cells.append((note, ins, volume, effect, param))
            new_rows.append(tuple(cells))
        tracks = [_without_repeated_instrument([row[c] for row in new_rows], instruments)
                  for c in range(len(new_rows[0]))]
        out.append([tuple(track[r] for track in tracks) for r in range(len(new_rows))])
    return out
