#!/usr/bin/python3
"""Writes the intro's song, data/song.xm: 6 channels, Amiga periods, speed 3
at 126 BPM (so that the intro's 2000 ticks are 15 bars), 9 instruments of
one 8-bit sample.

Usage: make_song.py [--out PATH] [--xmrender PATH | --no-sound-checks]

The module is composed from the score in score.py and the samples of
synth.py. Before writing, the generator reads its output back and checks the
form, that every effect and volume-column command is one the intro's
replayer acts on, and what the score plays (checks.py); then it renders the
module through xmrender and holds the intro's sound figures to their limits
(listen.py): the drop, the climax's weight, balance, width and growth, the
last crash, and no click on any tonal part; and the whole song's
(whole.py): its loudness range, a last climax that is its peak over a deep
breakdown, crashes that never loop, the sub and the kick and snare, few
copied bars, something new every 16 bars, presence, and no click against a
peer player's render.
"""
import argparse
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks  # noqa: E402
import listen  # noqa: E402
from compact import compact  # noqa: E402
import synth  # noqa: E402
import whole  # noqa: E402
from compose import BPM, CHANNELS, RESTART_ORDER, ROWS, SPEED, compose, final_rows  # noqa: E402
from invitation import invitation_ticks, song_rows  # noqa: E402
from score import ARRANGEMENT, FIRST_PASS  # noqa: E402
from xmfile import Envelope, Instrument, Module, Sample, amiga_period, read_module, write_module  # noqa: E402

MAX_BYTES = 52000       # what the intro's executables have room for
DEFAULT_XMRENDER = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "..", "..", "build", "xmrender"))


def relative_note(name):
    """The relative note that makes a cycle of CYCLE[name] frames sound at
    the pitch its XM note names."""
    return round(12 * math.log2(synth.CYCLE[name] / 32))


def instruments():
    # Panning as the intro's mixer has it: the first (left) output channel
    # takes volume x panning / 255, so 255 is fully left and 0 fully right,
    # the mirror of what trackers show. The pulse sits a little left and the
    # keys a little right; the hats alternate sides hit by hit.
    kick = Sample("kick", synth.kick(), volume=64, relative_note=-12)
    snare = Sample("snare", synth.snare(), volume=64)
    hat = Sample("hat", synth.hat(), volume=64, panning=140, relative_note=12)
    cymbal_data = synth.cymbal()
    # Frame 0 of the ping-pong loops only leads into them.
    cymbal = Sample("cymbal", cymbal_data, loop="pingpong", loop_start=1,
                    loop_length=len(cymbal_data) - 1, volume=64, relative_note=12)
    bass_data = synth.bass()
    bass = Sample("bass", bass_data, loop="forward", loop_length=len(bass_data),
                  volume=38, relative_note=relative_note("bass"))
    pulse_data = synth.pulse()
    pulse = Sample("pulse", pulse_data, loop="forward", loop_length=len(pulse_data),
                   volume=42, panning=150, relative_note=relative_note("pulse"))
    lead_data = synth.lead()
    # The loop starts after the lead-in, which only leads into it.
    lead = Sample("lead", lead_data, loop="forward", loop_start=synth.LEAD_IN,
                  loop_length=len(lead_data) - synth.LEAD_IN, volume=44, panning=128,
                  relative_note=relative_note("lead"))
    pad_data = synth.pad()
    pad = Sample("pad", pad_data, loop="pingpong", loop_start=1, loop_length=len(pad_data) - 1,
                 volume=40, panning=128, relative_note=relative_note("pad"))
    keys_data = synth.keys()
    keys = Sample("keys", keys_data, loop="forward", loop_length=len(keys_data),
                  volume=44, panning=112, relative_note=relative_note("keys"))
    return [
        Instrument("kick", kick),
        Instrument("snare", snare),
        Instrument("hat", hat),
        Instrument("cymbal", cymbal,
                   vol_env=Envelope([(0, 64), (4, 54), (30, 34), (100, 12), (220, 0)], sustain=1),
                   fadeout=0x100, vibrato=(0, 0, 12, 24)),
        Instrument("bass", bass,
                   vol_env=Envelope([(0, 64), (4, 54), (12, 46), (40, 0)], sustain=2),
                   fadeout=0x800),
        Instrument("pulse", pulse,
                   vol_env=Envelope([(0, 64), (4, 44), (14, 28), (40, 12), (80, 0)]),
                   fadeout=0x400),
        Instrument("lead", lead,
                   vol_env=Envelope([(0, 48), (2, 64), (10, 52), (40, 0)], sustain=2),
                   fadeout=0x300, vibrato=(0, 40, 2, 10)),
        Instrument("pad", pad,
                   vol_env=Envelope([(0, 10), (14, 64), (30, 52), (90, 0)], sustain=2),
                   pan_env=Envelope([(0, 32), (40, 50), (80, 32), (120, 14), (160, 32)], loop=(0, 4)),
                   fadeout=0x100),
        Instrument("keys", keys,
                   vol_env=Envelope([(0, 64), (3, 52), (16, 36), (50, 24), (90, 0)], sustain=3),
                   fadeout=0x200),
    ]


def build():
    orders, patterns = compose()
    kit = instruments()
    module = Module("invtro", CHANNELS, SPEED, BPM, RESTART_ORDER, orders,
                    compact(patterns, kit), kit)
    return write_module(module)


# Effects the replayer acts on; the E group, K with a meaning beyond key-off
# timing and the unused numbers are kept out of the song.
PLAYED_EFFECTS = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB,
                  0xC, 0xD, 0xF, 0x10, 0x11, 0x14, 0x15, 0x19, 0x1B, 0x1D, 0x21}


def played_volume_byte(v):
    return v == 0 or 0x10 <= v <= 0x50 or v >= 0x60


def played_notes(song):
    """Real notes (0-based, relative note applied) that each instrument
    sounds, arpeggio steps included."""
    notes = {}
    for rows in song["patterns"]:
        current = [0] * song["channels"]
        real = [None] * song["channels"]
        for row in rows:
            for c, (note, ins, _volume, effect, param) in enumerate(row):
                if ins:
                    current[c] = ins
                if note and note != 97 and 0 < current[c] <= len(song["instruments"]):
                    sample = song["instruments"][current[c] - 1]
                    real[c] = note + sample["relative_note"] - 1
                    notes.setdefault(current[c], set()).add(real[c])
                if effect == 0 and param and real[c] is not None:
                    top = real[c] + max(param >> 4, param & 15)
                    notes.setdefault(current[c], set()).add(top)
    return notes


def check_tuning(song):
    """Tonal instruments: C-4 sounds middle C within 10 cents, and no note
    played has a period below 300, where the Amiga rule's whole-unit periods
    would put it audibly out of tune."""
    problems = []
    played = played_notes(song)
    for number, ins in enumerate(song["instruments"], 1):
        cycle = synth.CYCLE.get(ins["name"])
        if cycle is None:
            continue
        real = 49 + ins["relative_note"] - 1
        pitch = 14317056 / amiga_period(real, ins["finetune"]) / cycle
        cents = 1200 * math.log2(pitch / 261.6256)
        if abs(cents) > 10:
            problems.append(f"instrument {ins['name']}: C-4 is {cents:+.0f} cents off middle C")
        for n in played.get(number, ()):
            if amiga_period(n, ins["finetune"]) < 300:
                problems.append(f"instrument {ins['name']}: real note {n} plays too high")
    return problems


def check_sound(raw, xmrender):
    """The figures of the intro's renders (listen.py) and of the whole
    song's (whole.py) within their limits."""
    return listen.figure_problems(listen.intro_figures(xmrender, raw)) + \
        whole.figure_problems(whole.song_figures(xmrender, raw))


def check(raw, xmrender=None):
    """What is wrong with the module: its form and score, and with a
    renderer its sound."""
    problems = check_score(raw)
    if xmrender and not problems:
        problems += check_sound(raw, xmrender)
    return problems


def check_score(raw):
    song = read_module(raw)
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append(f"{what}: {got}, expected {want}")

    expect("channels", song["channels"], CHANNELS)
    expect("flags", song["flags"], 0)
    expect("speed", song["speed"], SPEED)
    expect("bpm", song["bpm"], BPM)
    expect("restart", song["restart"], RESTART_ORDER)
    expect("orders", song["length"], len(ARRANGEMENT))
    expect("instruments", len(song["instruments"]), 9)
    expect("patterns used", sorted(set(song["orders"])), list(range(len(song["patterns"]))))
    for p, rows in enumerate(song["patterns"]):
        expect(f"pattern {p} rows", len(rows),
               final_rows() if p == song["orders"][-1] else ROWS)
        for r, row in enumerate(rows):
            for c, (note, ins, volume, effect, param) in enumerate(row):
                where = f"pattern {p} row {r} channel {c}"
                if effect not in PLAYED_EFFECTS:
                    problems.append(f"{where}: effect {effect:X} is not played")
                if effect == 0xE:
                    problems.append(f"{where}: E-group effect")
                if not played_volume_byte(volume):
                    problems.append(f"{where}: volume byte {volume:02X} is not played")
                if not (note <= 96 or note == 97):
                    problems.append(f"{where}: note {note}")
                if ins > len(song["instruments"]):
                    problems.append(f"{where}: instrument {ins}")
    problems += check_tuning(song)
    problems += checks.check_clashes(song)
    drops = [o for o, order in enumerate(ARRANGEMENT) if order["drop"]]
    problems += checks.check_drops(song, drops)
    problems += checks.check_intro_end(song)
    problems += checks.check_restarts(song)
    problems += checks.check_song_end(song, song_rows(invitation_ticks(), SPEED, BPM))
    problems += checks.check_pickup_bass(song)
    problems += checks.check_replays(song, FIRST_PASS)
    for i, ins in enumerate(song["instruments"]):
        where = f"instrument {i + 1}"
        if ins["loop"] != "none":
            if ins["loop_length"] == 0 or ins["loop_start"] + ins["loop_length"] > ins["length"]:
                problems.append(f"{where}: loop outside the sample")
        if ins["loop"] == "pingpong" and ins["loop_start"] == 0:
            problems.append(f"{where}: a ping-pong loop must not start at frame 0")
        if ins["volume"] > 64:
            problems.append(f"{where}: sample volume above 64")
        for key in ("vol", "pan"):
            points = ins[f"{key}_env"]
            count = ins[f"{key}_points"]
            if ins[f"{key}_type"] & 2 and ins[f"{key}_sustain"] >= count:
                problems.append(f"{where}: {key} sustain point past the envelope")
            if ins[f"{key}_type"] & 4 and max(ins[f"{key}_loop"]) >= count:
                problems.append(f"{where}: {key} loop point past the envelope")
            if count > 12:
                problems.append(f"{where}: more than 12 {key} envelope points")
            if any(b[0] <= a[0] for a, b in zip(points, points[1:])):
                problems.append(f"{where}: {key} envelope ticks do not rise")
            if any(not 0 <= y <= 64 for _, y in points):
                problems.append(f"{where}: {key} envelope value out of range")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(here, "..", "..", "data", "song.xm"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default)
    parser.add_argument("--xmrender", default=os.environ.get("XMRENDER", DEFAULT_XMRENDER),
                        help="the renderer of the sound checks "
                        "(default $XMRENDER or build/xmrender)")
    parser.add_argument("--no-sound-checks", action="store_true",
                        help="write without rendering: checks the form and the score only")
    args = parser.parse_args()
    if not args.no_sound_checks and not os.access(args.xmrender, os.X_OK):
        print(f"make_song.py: no xmrender at {args.xmrender} for the sound checks: build it, "
              "give --xmrender PATH or --no-sound-checks", file=sys.stderr)
        return 2
    raw = build()
    if len(raw) > MAX_BYTES:
        print(f"the module is {len(raw)} bytes, more than {MAX_BYTES}", file=sys.stderr)
        return 1
    problems = check(raw, None if args.no_sound_checks else args.xmrender)
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        return 1
    with open(args.out, "wb") as f:
        f.write(raw)
    print(f"{args.out}: {len(raw)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
