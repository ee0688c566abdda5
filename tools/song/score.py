"""The song as data: chords, bass, drum and chord rhythms, melodies and the
arrangement of the 49 orders. compose.py turns it into patterns.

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
    "groove": ("K..kS..gK.K.S.g.", "hhHhhhohhhHhhhoH", False),
    "cgroove": ("K..kS..gK.K.S.g.", "..Hhhhohhhhhhhoh", True),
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
    "long": "R--------------.",
    "long2": "R-------O------.",
    "offbeat": "..O...O...O...O.",
    "offsoft": "..O...O...O...O.",
    "longsoft": "R--------------.",
    "drive": ".RRO.RRO.RRO.RRO",
    "pump": ".RROR-RO.RROR-RO",            # the climax's: the back beats get the root
    "gallop": ".RRF.RRO.RRF.ROR",
    "sync": "R..R..R.O..O..F.",
    "slide": "R.RO.RO.R-/O-R--/f",
    "slide2": "R.RORRO.R-/O-R--/f",           # the climax's, the back beat held
    "stop": "R-------........",
    "pickup": "R...R...R.R.O.F.",         # walks up into the answer
}

# Accents of the driving lines: a volume per step for each note of a
# style, the sample's own volume where a step has none.
BASS_ACCENTS = {
    "drive": [0, 42, 30, 40, 0, 42, 30, 40, 0, 42, 30, 40, 0, 42, 34, 44],
    "offsoft": [0, 0, 28, 0, 0, 0, 28, 0, 0, 0, 30, 0, 0, 0, 32, 0],
    "longsoft": [30] + [0] * 15,
    "pump": [0, 36, 28, 36, 38, 0, 30, 38, 0, 36, 28, 36, 38, 0, 32, 40],
    "gallop": [0, 42, 30, 38, 0, 42, 30, 40, 0, 42, 30, 38, 0, 42, 34, 44],
}

# The back beats of the climax's bass carry the sub that the snare lacks.
# Each root meets the snare's thump in its own way below 70 Hz (F1 partly
# cancels it, C2 adds to it), so their level is set per chord, as measured.
BACK_BEAT_LIFT = {"pump": {"F": 6, "C": -3}}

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
OPENING_KEYS = ("hook", "keys", 0, 0x18)
BUILD_KEYS = ("hook", "keys", 0, 0x20)
HOOK_LEAD = ("hook", "lead", 0, 0x16)
HOOK2_LEAD = ("hook2", "lead", 0, 0x16)
ANSWER_LEAD = ("answer", "lead", 0, 0x1A)
ANSWER_KEYS = ("answer", "keys", 0, 0x28)
RUNUP_KEYS = ("answer", "keys", 0, 0x16)
CALL_LEAD = ("call", "lead", 0, 0x26)
STOP_LEAD = ("stop", "lead", 0, 0x26)
REST = ("rest", "lead", 0, 0)
HOOK3_LEAD = ("hook3", "lead", 0, 0x17)
HOOK4_LEAD = ("hook4", "lead", 0, 0x17)
ANSWER2_LEAD = ("answer2", "lead", 0, 0x19)
FINAL_LEAD = ("final", "lead", 0, 0x20)
HOOK_LIFT = ("hook", "lead", 0, 0x19)       # the lifted climax, 0.7 dB up
HOOK2_LIFT = ("hook2", "lead", 0, 0x19)
ANSWER_LIFT = ("answer", "lead", 0, 0x1E)
RUN = ("run", "lead", 0x1E)
RUN_DOWN = ("run", "lead", 0x1E, "down")
RUN_D = ("run", "lead", 0x20)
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
    _order("C", 0, ["cbeat", "half"], ["sync", "sync"], ["offstab", "offstab"], CALL_LEAD),
    _order("C", 1, ["beat", "beat2"], ["sync", "slide"], ["offstab", "offstab"], CALL_LEAD),
]
# Runs over a new progression.
RUNS = [
    _order("D", 0, ["cbeat", "beat2"], ["drive", "drive"], ["stab8", "stab8"], RUN_D, "wide"),
    _order("D", 1, ["groove", "fill"], ["drive", "slide"], ["gate", "gate"], RUN_D, "wide"),
]
# The last climax and answer, a whole tone up.
LIFTED = [
    _order("A", 0, ["cbeat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK_LIFT, "wide",
           shift=LIFT, drop=True),
    _order("A", 1, ["beat", "groove"], ["drive", "drive"], ["gate", "gate"], HOOK_LIFT, "wide",
           shift=LIFT),
    # The hook's second half opens as its first does.
    _order("A", 0, ["cbeat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK2_LIFT, "wide",
           shift=LIFT),
    _order("A", 1, ["groove", "fill"], ["drive", "slide"], ["gate", "gate"], HOOK2_LIFT, "wide",
           shift=LIFT),
]
LIFTED_ANSWER = [
    _order("B", 0, ["cgroove", "groove"], ["gallop", "gallop"], ["stab", "stab"], ANSWER_LIFT,
           "wide", shift=LIFT),
    _order("B", 1, ["groove", "fill"], ["gallop", "slide"], ["stab", "stab"], ANSWER_LIFT,
           "wide", shift=LIFT),
]

# The kick gone, the hats creeping back in over the long bass.
HUSH = [
    _order("A", 1, ["none", "hats"], ["long", "long2"], ["pad", "pad"], HOOK_KEYS),
]

INTRO = OPENING + [
    # Build: four on the floor, the off-beat bass, the pulse stabs.
    _order("A", 1, ["fourm", "fourm"], ["offbeat", "offbeat"], ["stab8", "stab8"], BUILD_KEYS),
] + RUN_UP + CLIMAX
# The orders of the first climax and answer, which nothing later replays.
FIRST_PASS = list(range(len(INTRO) - len(CLIMAX), len(INTRO))) + \
    list(range(len(INTRO) + 1, len(INTRO) + 1 + len(ANSWER)))

ARRANGEMENT = INTRO + [
    # The stop bar, then a pick-up into the answer: a section change.
    _order("S", 0, ["stop", "pickup"], ["stop", "pickup"], ["hit", "none"], STOP_LEAD, tail=True),
] + ANSWER + [
    # Breakdown: no kick, no bass at first, the pad and the keys.
    _order("A", 0, ["crash", "none"], ["none", "none"], ["pad", "pad"], HOOK_KEYS),
] + HUSH + [
    _order("B", 0, ["half", "halfh"], ["long", "long"], ["pad", "pad"], ANSWER_KEYS),
] + RUN_UP + CLIMAX_B + ANSWER_B + CALLS * 2 + RUNS * 2 + [
    # Second breakdown and run-up, a whole tone up into the last climax.
    _order("B", 0, ["crash", "none"], ["long", "long"], ["pad", "pad"], ANSWER_KEYS),
    _order("B", 1, ["none", "hats"], ["long", "long2"], ["pad", "pad"], ANSWER_KEYS),
    _order("R", 0, ["four", "fourx"], ["offbeat", "offbeat"], ["stab8", "stab8"], ANSWER_KEYS,
           shift=LIFT),
    _order("R", 0, ["fours", "roll"], ["offsoft", "none"], ["soft8", "soft8"], RUNUP_KEYS,
           shift=LIFT, riser=True, gap=True),
] + LIFTED + LIFTED_ANSWER + CLIMAX_B[:2] + [
    # Outro: the first groove once more, back home, then it thins out.
    _order("A", 0, ["four", "four"], ["offbeat", "offbeat"], ["pad", "pad"], HOOK_KEYS),
] + HUSH + [
    _order("A", 0, ["half", "half"], ["long", "long"], ["pad", "padend"], REST),
    # The final bar, as long as the whole invitation leaves it: one hit and
    # its tails. The song loops from here to the build.
    _order("E", 0, ["stop", "none"], ["stop", "none"], ["hit", "none"], FINAL_LEAD, tail=True),
]
