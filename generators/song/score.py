"""The song as data: chords, bass, drum and chord rhythms, melodies and the
arrangement of the 48 orders. compose.py turns it into patterns.

A bar is 16 steps of a sixteenth note; a step is 2 rows, a pattern 2 bars.
"""

# Chord name -> (root of the arpeggio, arpeggio parameter 0xy, bass root).
CHORDS = {
    "Am": ("A3", 0x37, "A1"),
    "F": ("F3", 0x47, "F1"),
    "C": ("C4", 0x47, "C2"),
    "G": ("G3", 0x47, "G1"),
    "Em": ("E3", 0x37, "E1"),
    "Dm": ("D4", 0x37, "D2"),
}

# Four-bar progressions; an order plays one half of one.
PROGRESSIONS = {
    "A": ["Am", "F", "C", "G"],
    "B": ["F", "G", "Em", "Am"],
    "C": ["Am", "Am", "F", "G"],
    "R": ["F", "G", "F", "G"],         # the run-up into a section
    "S": ["Am", "G", "Am", "G"],       # the stop bar and its pick-up
    "E": ["Am", "Am", "Am", "Am"],     # the final bar
    "D": ["Dm", "Am", "F", "G"],
}

# Drums, per step, on three channels: the kick and snare, the hats, and
# the crash. Each style is (kick and snare line, hat line, crash on the
# bar's first step). Kick and snare: K kick, k soft kick, S snare, g ghost
# snare (sample offset past the thump), r two snare hits in one step,
# M a kick a little under the snare's weight on the back beats.
# Hats: h hat, H accented hat, o open hat (the cymbal, cut by the next hat).
# . is nothing.
DRUMS = {
    "none": ("................", "................", False),
    "crash": ("................", "................", True),
    "hats": ("................", "h.h.h.h.h.h.h.h.", False),
    "four": ("K...K...K...K...", "..h...h...h...h.", False),
    "fours": ("k...k...k...k...", "..h...h...h...h.", False),
    "fourm": ("M...M...M...M...", "..h...h...h...h.", False),
    "fourx": ("K...K...K...K...", "..h...h...h.h.hH", False),
    "beat": ("M...S...M...S...", "h.o.h.o.h.o.h.oh", False),
    "cbeat": ("M...S...M...S...", "..o.h.o.h.o.h.oh", True),
    "beat2": ("M..gS...M.kgS...", "h.hHh.o.h.hHh.oH", False),
    "groove": ("M..kS..gM.k.S.g.", "hhHhhhohhhHhhhoH", False),
    "cgroove": ("M..kS..gM.k.S.g.", "..Hhhhohhhhhhhoh", True),
    "fill": ("K...S..gS.SgSSSS", "h.h.h.h.h.h.....", False),
    "roll": ("S.S.S.S.SSSSrr..", "................", False),
    "half": ("K.......S.......", "................", False),
    "halfh": ("K.......S.......", "....h.......h.hh", False),
    "stop": ("K...............", "................", True),
    "pickup": ("........S.SgSrrr", "h.h.h.h.........", False),
}

# Bass, per step: R root, O root an octave up, F fifth above, f fifth
# below, - hold, . key off; a / before a token glides into it with the
# volume column's tone portamento. The driving lines rest on the beats,
# where the kick falls, and roll between them.
BASS = {
    "none": "................",
    "long": ".R-------------.",
    "long2": ".R------O------.",
    "offbeat": "..O...O...O...O.",
    "offsoft": "..O...O...O...O.",
    "longsoft": "R--------------.",
    "drive": ".RRO.RRO.RRO.RRO",
    "pump": ".RRO.RRO.RRO.RRO",            # the climax's, with its own accents
    "gallop": ".RRF.RRO.RRF.ORO",
    "sync": ".R.R..R..O.O..F.",
    "slide": ".RRO.RO..R/O-.R-/f",
    "slide2": ".RRO.RRO.R/O-.R-/f",
    "stop": "R-------........",
    "pickup": "R...R....R.R.O.F",         # walks up into the answer
}

# Accents of the driving lines: a volume per step for each note of a
# style, the sample's own volume where a step has none.
BASS_ACCENTS = {
    # The notes after the back beats a little over those after the kicks,
    # so that the sub is as strong on beats 2 and 4 as on 1 and 3.
    "drive": [0, 30, 22, 30, 0, 44, 32, 42, 0, 30, 22, 30, 0, 44, 36, 46],
    "offsoft": [0, 0, 25, 0, 0, 0, 25, 0, 0, 0, 27, 0, 0, 0, 29, 0],
    "longsoft": [27] + [0] * 15,
    "long": [0, 20] + [0] * 14,
    "long2": [0, 20] + [0] * 6 + [15] + [0] * 7,
    "pump": [0, 26, 20, 26, 0, 40, 32, 40, 0, 26, 20, 26, 0, 40, 34, 42],
    "gallop": [0, 30, 22, 28, 0, 44, 32, 42, 0, 30, 22, 28, 0, 44, 36, 46],
    "sync": [0, 26, 0, 26, 0, 0, 44, 0, 0, 26, 0, 26, 0, 0, 44, 0],
}

# Chords, per step: X stab on the pulse, x soft stab, P pad chord,
# - hold, . key off. Every row from the first chord on carries the
# arpeggio of the bar's chord.
CHORD_RHYTHMS = {
    "none": "................",
    "pad": "P---------------",
    "padend": "P-----------....",
    "stab": "XX.XX.X.XX.XX.X.",
    "stab8": "X.X.X.X.X.X.X.X.",
    "soft8": "x.x.x.x.x.x.x.x.",
    "offstab": "..X...X...X...X.",
    "gate": "X.xxX.xxX.xxX.xX",
    "hit": "X---------------",
}

# Melodies, 16 tokens per bar: a note (A5), /A5 glides into it (tone
# portamento), - holds (with vibrato once the note is long), > holds
# while fading, . rests (a key-off on the first).
MELODIES = {
    "hook": [
        "A5 - - E5 - - C5 - D5 - E5 - - - . .",
        "A5 - - F5 - - C5 - D5 - F5 - - - E5 -",
        "G5 - - E5 - - C5 - D5 - E5 - - - G5 -",
        "D5 - - B4 - - D5 - G5 - - - - - > .",
    ],
    "hook2": [
        "A5 - - E5 - - C5 - D5 - E5 - - - . .",
        "A5 - - F5 - - C5 - D5 - F5 - - - E5 -",
        "G5 - - E5 - - C5 - D5 - E5 - G5 - A5 -",
        "B5 - - A5 - - G5 - D5 - - - /E5 - > .",
    ],
    "answer": [
        "A5 - - - G5 - F5 - - - E5 - F5 - - -",
        "G5 - - - F5 - E5 - - - D5 - B4 - - -",
        "E5 - - - G5 - B5 - - - A5 - G5 - - -",
        "A5 - - - - - - - E5 - - - /A5 - > .",
    ],
    "call": [
        ". . . . . . . . . . . . . . . .",
        "A5 - C6 - A5 - /G5 - - - E5 - - - . .",
        ". . . . . . . . . . . . . . . .",
        "G5 - A5 - G5 - /E5 - - - D5 - - - . .",
    ],
    "stop": [
        "A5 - - - - - - - - - - - > > > .",
        ". . . . . . . . D5 - E5 - G5 - - -",
    ] * 2,
    "final": [
        "A5 - - - - - - > > > > . . . . .",
        ". . . . . . . . . . . . . . . .",
    ] * 2,
    # The second climax: the hook's outline, higher and busier.
    "hook3": [
        "E5 - A5 - C6 - B5 - A5 - - - E5 - G5 -",
        "A5 - - - C6 - A5 - F5 - - - G5 - A5 -",
        "G5 - E5 - G5 - C6 - - - A5 - G5 - - -",
        "B5 - - - A5 - G5 - D5 - - - /E5 - > .",
    ],
    "hook4": [
        "E5 - A5 - C6 - B5 - A5 - - - E5 - G5 -",
        "A5 - - - C6 - A5 - F5 - - - G5 - A5 -",
        "G5 - E5 - G5 - C6 - - - D6 - C6 - - -",
        "B5 - - - D6 - - - B5 - G5 - /A5 - > .",
    ],
    # The second answer, an arch above the first.
    "answer2": [
        "C6 - - - A5 - F5 - - - G5 - A5 - - -",
        "B5 - - - D6 - B5 - - - G5 - D5 - - -",
        "E5 - - - G5 - B5 - - - E6 - D6 - - -",
        "C6 - - - B5 - A5 - E5 - - - /A5 - > .",
    ],
    "rest": [". . . . . . . . . . . . . . . ."] * 4,
}

# The arrangement: one entry per order.
#   prog, half: the progression and which half of it (bars 1-2 or 3-4);
#   drums, bass, chords: a rhythm name per bar;
#   lead: (melody, instrument, octave shift, volume) or a special part:
#     ("run", instrument, volume) arpeggio runs over the chords;
#   shift: a transposition in semitones of everything but the drums;
#   riser: a noise riser over both bars, in place of the crashes;
#   drop: the order a run-up falls into, which must open with a kick.
#   gap: the order's last half beat is cut (all but the drums), before a drop;
#   layer: the pad holds the chords on the crash channel after its first step;
#   tail: the crash of its first bar fades and bends out within the bar.
def _order(prog, half, drums, bass, chords, lead, chord_pan=None, shift=0, riser=False,
           drop=False, gap=False, layer=False, tail=False):
    return dict(prog=prog, half=half, drums=drums, bass=bass, chords=chords, lead=lead,
                chord_pan=chord_pan, shift=shift, riser=riser, drop=drop, gap=gap,
                layer=layer, tail=tail)


HOOK_KEYS = ("hook", "keys", 0, 0x26)
HUSH_KEYS = ("hook", "keys", 0, 0x16)      # the breakdowns' and the outro's, quiet
DOWN_KEYS = ("answer", "keys", 0, 0x18)
CALL_KEYS = ("call", "keys", 0, 0x30)      # the calls again, on the keys
OPENING_KEYS = ("hook", "keys", 0, 0x12)
BUILD_KEYS = ("hook", "keys", 0, 0x14)
HOOK_LEAD = ("hook", "lead", 0, 0x28)
HOOK2_LEAD = ("hook2", "lead", 0, 0x28)
ANSWER_LEAD = ("answer", "lead", 0, 0x2C)
ANSWER_KEYS = ("answer", "keys", 0, 0x28)
RUNUP_KEYS = ("answer", "keys", 0, 0x10)
CALL_LEAD = ("call", "lead", 0, 0x40)
STOP_LEAD = ("stop", "lead", 0, 0x40)
REST = ("rest", "lead", 0, 0)
HOOK3_LEAD = ("hook3", "lead", 0, 0x25)
HOOK4_LEAD = ("hook4", "lead", 0, 0x25)
ANSWER2_LEAD = ("answer2", "lead", 0, 0x2B)
FINAL_LEAD = ("final", "lead", 0, 0x37)
HOOK_LIFT = ("hook", "lead", 0, 0x3A)       # the lifted climax, the song's peak
HOOK2_LIFT = ("hook2", "lead", 0, 0x3A)
HOOK4_LIFT = ("hook4", "lead", 0, 0x36)
ANSWER_LIFT = ("answer", "lead", 0, 0x3E)
RUN = ("run", "lead", 0x33)
RUN_DOWN = ("run", "lead", 0x33, "down")
RUN_D = ("run", "lead", 0x37)
RUN_D_DOWN = ("run", "lead", 0x35, "down")
LIFT = 2        # the last climax is a whole tone up

# The intro plays the first 15 bars: the opening, the build, the run-up, the
# drop into eight bars of the groove and the stop bar, on whose end the
# intro closes; the song goes on from its pick-up. Sections that come back
# come back whole, so that they share their patterns.
OPENING = [
    # The pad and the hook on the soft keys, a crash, hats creeping in.
    _order("A", 0, ["none", "hats"], ["none", "longsoft"], ["pad", "pad"], OPENING_KEYS),
]
RUN_UP = [
    _order("R", 0, ["fours", "roll"], ["offsoft", "none"], ["soft8", "soft8"], RUNUP_KEYS,
           riser=True, gap=True),
]
# The full groove with the hook.
CLIMAX = [
    _order("A", 0, ["cbeat", "beat"], ["pump", "pump"], ["stab", "stab"], HOOK_LEAD, "wide",
           drop=True),
    _order("A", 1, ["beat", "beat"], ["pump", "pump"], ["stab", "stab"], HOOK_LEAD, "wide"),
    _order("A", 0, ["beat2", "beat2"], ["pump", "pump"], ["stab", "stab"], HOOK2_LEAD, "wide",
           layer=True),
    _order("A", 1, ["beat", "fill"], ["pump", "slide2"], ["stab", "stab"], HOOK2_LEAD, "wide",
           layer=True),
]
# The second climax, after the breakdown: the hook's variation on the
# second groove and gated chords, the pad layer from its midpoint.
CLIMAX_B = [
    _order("A", 0, ["cgroove", "groove"], ["pump", "pump"], ["gate", "gate"], HOOK3_LEAD, "wide",
           drop=True),
    _order("A", 1, ["groove", "beat2"], ["pump", "pump"], ["gate", "gate"], HOOK3_LEAD, "wide"),
    _order("A", 0, ["groove", "groove"], ["pump", "pump"], ["stab", "stab"], HOOK4_LEAD, "wide",
           layer=True),
    _order("A", 1, ["groove", "fill"], ["pump", "slide2"], ["stab", "stab"], HOOK4_LEAD, "wide",
           layer=True),
]
# The answer over the second progression, on the second groove.
ANSWER = [
    _order("B", 0, ["cgroove", "groove"], ["gallop", "gallop"], ["gate", "gate"], ANSWER_LEAD),
    _order("B", 1, ["groove", "beat2"], ["gallop", "gallop"], ["gate", "gate"], ANSWER_LEAD),
    _order("B", 0, ["groove", "groove"], ["gallop", "gallop"], ["gate", "gate"], RUN),
    _order("B", 1, ["groove", "fill"], ["gallop", "slide"], ["gate", "gate"], RUN),
]
# The second answer: its own line on the first groove, the runs turned
# round over the pad.
ANSWER_B = [
    _order("B", 0, ["cbeat", "beat"], ["gallop", "gallop"], ["stab", "stab"], ANSWER2_LEAD, "wide"),
    _order("B", 1, ["beat", "beat2"], ["gallop", "gallop"], ["stab", "stab"], ANSWER2_LEAD, "wide"),
    _order("B", 0, ["groove", "groove"], ["gallop", "gallop"], ["gate", "gate"], RUN_DOWN,
           layer=True),
    _order("B", 1, ["groove", "fill"], ["gallop", "slide"], ["gate", "gate"], RUN_DOWN, layer=True),
]
# The bass takes the front: drums, syncopated bass, sparse stabs, calls.
CALLS = [
    _order("C", 0, ["cbeat", "beat"], ["sync", "sync"], ["offstab", "offstab"], CALL_LEAD),
    _order("C", 1, ["beat", "beat2"], ["sync", "slide"], ["offstab", "offstab"], CALL_LEAD),
]
# The calls again: the keys answer over the second groove and gated chords.
CALLS_B = [
    _order("C", 0, ["cgroove", "beat2"], ["sync", "sync"], ["gate", "offstab"], CALL_KEYS),
    _order("C", 1, ["groove", "beat2"], ["sync", "slide"], ["offstab", "gate"], CALL_KEYS),
]
# Runs over a new progression.
RUNS = [
    _order("D", 0, ["cbeat", "beat2"], ["drive", "drive"], ["stab8", "stab8"], RUN_D, "wide"),
    _order("D", 1, ["groove", "fill"], ["drive", "slide"], ["gate", "gate"], RUN_D, "wide"),
]
RUNS_B = [
    _order("D", 0, ["cgroove", "groove"], ["drive", "drive"], ["gate", "gate"], RUN_D_DOWN, "wide",
           layer=True),
    _order("D", 1, ["groove", "fill"], ["drive", "slide"], ["stab8", "stab8"], RUN_D_DOWN, "wide",
           layer=True),
]
# The last climax and answer, a whole tone up: the song's peak, every
# order with the pad layer and the wide stabs.
LIFTED = [
    _order("A", 0, ["cbeat", "beat2"], ["pump", "pump"], ["stab", "stab"], HOOK_LIFT, "wide",
           shift=LIFT, drop=True),
    _order("A", 1, ["beat", "groove"], ["pump", "pump"], ["stab", "stab"], HOOK_LIFT, "wide",
           shift=LIFT, layer=True),
    _order("A", 0, ["groove", "groove"], ["pump", "pump"], ["stab", "stab"], HOOK2_LIFT, "wide",
           shift=LIFT, layer=True),
    _order("A", 1, ["groove", "fill"], ["pump", "slide2"], ["stab", "stab"], HOOK2_LIFT, "wide",
           shift=LIFT, layer=True),
]
LIFTED_ANSWER = [
    _order("B", 0, ["cgroove", "groove"], ["gallop", "gallop"], ["stab", "stab"], ANSWER_LIFT,
           "wide", shift=LIFT, layer=True),
    _order("B", 1, ["groove", "fill"], ["gallop", "slide"], ["stab", "stab"], ANSWER_LIFT,
           "wide", shift=LIFT, layer=True),
]
# The second climax's variation once more, lifted, to close the peak.
LIFTED_CODA = [
    _order("A", 0, ["cgroove", "groove"], ["pump", "pump"], ["stab", "stab"], HOOK4_LIFT, "wide",
           shift=LIFT, layer=True),
    _order("A", 1, ["groove", "fill"], ["pump", "slide2"], ["gate", "gate"], HOOK4_LIFT, "wide",
           shift=LIFT, layer=True),
]

# The kick gone, the hats creeping back in over the long bass.
HUSH = [
    _order("A", 1, ["none", "hats"], ["long", "long2"], ["pad", "pad"], HUSH_KEYS),
]
# The outro's: the pad and the hats alone.
HUSH_END = [
    _order("A", 1, ["none", "hats"], ["none", "long2"], ["pad", "pad"], REST),
]

INTRO = OPENING + [
    # Build: four on the floor, the off-beat bass, the pulse stabs.
    _order("A", 1, ["fours", "fours"], ["offsoft", "offsoft"], ["stab8", "stab8"], BUILD_KEYS),
] + RUN_UP + CLIMAX
# The orders of the first climax and answer, which nothing later replays.
FIRST_PASS = list(range(len(INTRO) - len(CLIMAX), len(INTRO))) + \
    list(range(len(INTRO) + 1, len(INTRO) + 1 + len(ANSWER)))

ARRANGEMENT = INTRO + [
    # The stop bar, then a pick-up into the answer: a section change.
    _order("S", 0, ["stop", "pickup"], ["stop", "pickup"], ["hit", "none"], STOP_LEAD, tail=True),
] + ANSWER + [
    # Breakdown: no kick, no bass at first, the pad and the keys.
    _order("A", 0, ["crash", "none"], ["none", "none"], ["pad", "pad"], HUSH_KEYS),
] + HUSH + [
    _order("B", 0, ["half", "halfh"], ["long", "long"], ["pad", "pad"], DOWN_KEYS),
] + RUN_UP + CLIMAX_B + ANSWER_B + CALLS + CALLS_B + RUNS + RUNS_B + [
    # Second breakdown and run-up, a whole tone up into the last climax.
    _order("B", 0, ["crash", "none"], ["long", "long"], ["pad", "pad"], DOWN_KEYS),
    _order("B", 1, ["none", "hats"], ["long", "long2"], ["pad", "pad"], DOWN_KEYS),
    _order("R", 0, ["four", "fourx"], ["offbeat", "offbeat"], ["stab8", "stab8"], ANSWER_KEYS,
           shift=LIFT),
    _order("R", 0, ["fours", "roll"], ["offsoft", "none"], ["soft8", "soft8"], RUNUP_KEYS,
           shift=LIFT, riser=True, gap=True),
] + LIFTED + LIFTED_ANSWER + LIFTED_CODA + [
    # Outro: the first groove once more, back home, then it thins out.
    _order("A", 0, ["four", "four"], ["offbeat", "offbeat"], ["pad", "pad"], HOOK_KEYS),
] + HUSH_END + [
    _order("A", 0, ["half", "half"], ["long", "long"], ["pad", "padend"], REST),
    # The final bar, as long as the whole invitation leaves it: one hit and
    # its tails. The song loops from here to the build.
    _order("E", 0, ["stop", "none"], ["stop", "none"], ["hit", "none"], FINAL_LEAD, tail=True),
]
