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
    "D": ["Dm", "Am", "F", "G"],
}

# Drums, one hit per step on the shared drum channel:
# K kick, k soft kick, S snare, g ghost snare (sample offset past the
# thump), h hat, H accented hat, o open hat (cymbal cut short by a key-off),
# C crash, r two snare hits in one step, . nothing.
DRUMS = {
    "none": "................",
    "crash": "C...............",
    "hats": "h.h.h.h.h.h.h.h.",
    "four": "K.h.K.h.K.h.K.h.",
    "fourx": "K.h.K.h.K.h.K.hH",
    "beat": "K.o.S.o.K.o.S.oh",
    "beat2": "K.hgS.h.K.hKS.hH",
    "cbeat": "C...S.o.K.o.S.oh",
    "fill": "K.h.S.hgS.SgSSSS",
    "roll": "S.S.S.S.SSSSrrrr",
    "half": "K.......S.......",
    "halfh": "K...h...S...h.hh",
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
    "drive": ".RRO.RRO.RRO.RRO",
    "gallop": ".RRF.RRO.RRF.ROR",
    "sync": "R..R..R.O..O..F.",
    "slide": "R.RO.RO.R-/O-R.-/f",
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
    "offstab": "..X...X...X...X.",
    "gate": "X.xxX.xxX.xxX.xX",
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
    "rest": [". . . . . . . . . . . . . . . ."] * 4,
}

# The arrangement: one entry per order.
#   prog, half: the progression and which half of it (bars 1-2 or 3-4);
#   drums, bass, chords: a rhythm name per bar;
#   lead: (melody, instrument, octave shift, volume) or a special part:
#     ("run", instrument, volume) arpeggio runs over the chords,
#     ("riser",) a noise riser in the second bar.
def _order(prog, half, drums, bass, chords, lead, chord_pan=None):
    return dict(prog=prog, half=half, drums=drums, bass=bass, chords=chords,
                lead=lead, chord_pan=chord_pan)


HOOK_KEYS = ("hook", "keys", 0, 0x34)
HOOK_LEAD = ("hook", "lead", 0, 0x30)
HOOK2_LEAD = ("hook2", "lead", 0, 0x30)
ANSWER_LEAD = ("answer", "lead", 0, 0x2E)
ANSWER_KEYS = ("answer", "keys", 0, 0x34)
CALL_LEAD = ("call", "lead", 0, 0x30)
REST = ("rest", "lead", 0, 0)

ARRANGEMENT = [
    # Opening: the pad and the hook on the soft keys, a crash, hats creeping in.
    _order("A", 0, ["crash", "hats"], ["long", "long"], ["pad", "pad"], HOOK_KEYS),
    # Build: four on the floor, the off-beat bass, the pulse stabs.
    _order("A", 1, ["four", "four"], ["offbeat", "offbeat"], ["stab8", "stab8"], HOOK_KEYS),
    _order("R", 0, ["four", "roll"], ["drive", "drive"], ["stab", "stab"], ("riser",)),
    # The full groove with the hook.
    _order("A", 0, ["cbeat", "beat"], ["drive", "drive"], ["stab", "stab"], HOOK_LEAD, "wide"),
    _order("A", 1, ["beat", "beat"], ["drive", "drive"], ["stab", "stab"], HOOK_LEAD, "wide"),
    _order("A", 0, ["beat", "beat2"], ["drive", "drive"], ["stab", "stab"], HOOK2_LEAD, "wide"),
    _order("A", 1, ["beat", "fill"], ["drive", "slide"], ["stab", "stab"], HOOK2_LEAD, "wide"),
    # The answer over the second progression.
    _order("B", 0, ["cbeat", "beat"], ["gallop", "gallop"], ["gate", "gate"], ANSWER_LEAD),
    _order("B", 1, ["beat", "beat2"], ["gallop", "gallop"], ["gate", "gate"], ANSWER_LEAD),
    _order("B", 0, ["beat", "beat"], ["gallop", "gallop"], ["gate", "gate"], ("run", "lead", 0x26)),
    _order("B", 1, ["beat", "fill"], ["gallop", "slide"], ["gate", "gate"], ("run", "lead", 0x26)),
    # Breakdown: no kick, the pad and the keys.
    _order("A", 0, ["crash", "none"], ["long", "long"], ["pad", "pad"], HOOK_KEYS),
    _order("A", 1, ["none", "hats"], ["long", "long2"], ["pad", "pad"], HOOK_KEYS),
    _order("B", 0, ["half", "halfh"], ["long", "long"], ["pad", "pad"], ANSWER_KEYS),
    _order("R", 0, ["four", "roll"], ["offbeat", "drive"], ["stab8", "stab"], ("riser",)),
    # Climax: the hook again, the answer, with wider stabs.
    _order("A", 0, ["cbeat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK_LEAD, "wide"),
    _order("A", 1, ["beat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK_LEAD, "wide"),
    _order("A", 0, ["beat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK2_LEAD, "wide"),
    _order("A", 1, ["beat", "fill"], ["drive", "slide"], ["gate", "gate"], HOOK2_LEAD, "wide"),
    _order("B", 0, ["cbeat", "beat"], ["gallop", "gallop"], ["stab", "stab"], ANSWER_LEAD, "wide"),
    _order("B", 1, ["beat", "beat2"], ["gallop", "gallop"], ["stab", "stab"], ANSWER_LEAD, "wide"),
    _order("B", 0, ["beat", "beat2"], ["gallop", "gallop"], ["stab", "stab"], ("run", "lead", 0x26), "wide"),
    _order("B", 1, ["beat", "fill"], ["gallop", "slide"], ["stab", "stab"], ("run", "lead", 0x26), "wide"),
    # The bass takes the front: drums, syncopated bass, sparse stabs, calls.
    _order("C", 0, ["cbeat", "beat"], ["sync", "sync"], ["offstab", "offstab"], CALL_LEAD),
    _order("C", 1, ["beat", "beat2"], ["sync", "slide"], ["offstab", "offstab"], CALL_LEAD),
    _order("C", 0, ["beat", "beat"], ["sync", "sync"], ["offstab", "offstab"], CALL_LEAD),
    _order("C", 1, ["beat", "fill"], ["sync", "slide"], ["offstab", "offstab"], CALL_LEAD),
    # Runs over a new progression.
    _order("D", 0, ["cbeat", "beat2"], ["drive", "drive"], ["stab8", "stab8"], ("run", "lead", 0x28), "wide"),
    _order("D", 1, ["beat", "beat2"], ["drive", "drive"], ["stab8", "stab8"], ("run", "lead", 0x28), "wide"),
    _order("D", 0, ["beat", "beat2"], ["drive", "drive"], ["gate", "gate"], ("run", "lead", 0x28), "wide"),
    _order("D", 1, ["beat", "fill"], ["drive", "slide"], ["gate", "gate"], ("run", "lead", 0x28), "wide"),
    # Second breakdown and run-up.
    _order("B", 0, ["crash", "none"], ["long", "long"], ["pad", "pad"], ANSWER_KEYS),
    _order("B", 1, ["none", "hats"], ["long", "long2"], ["pad", "pad"], ANSWER_KEYS),
    _order("R", 0, ["four", "fourx"], ["offbeat", "offbeat"], ["stab8", "stab8"], HOOK_KEYS),
    _order("R", 0, ["four", "roll"], ["drive", "drive"], ["stab", "stab"], ("riser",)),
    # The last climax.
    _order("A", 0, ["cbeat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK_LEAD, "wide"),
    _order("A", 1, ["beat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK_LEAD, "wide"),
    _order("A", 0, ["beat", "beat2"], ["drive", "drive"], ["gate", "gate"], HOOK2_LEAD, "wide"),
    _order("A", 1, ["beat", "fill"], ["drive", "slide"], ["gate", "gate"], HOOK2_LEAD, "wide"),
    _order("B", 0, ["cbeat", "beat"], ["gallop", "gallop"], ["stab", "stab"], ANSWER_LEAD, "wide"),
    _order("B", 1, ["beat", "fill"], ["gallop", "slide"], ["stab", "stab"], ANSWER_LEAD, "wide"),
    _order("B", 0, ["beat", "beat2"], ["gallop", "gallop"], ["stab", "stab"], ANSWER_LEAD, "wide"),
    # Outro: the first groove once more, then it thins out.
    _order("A", 0, ["cbeat", "beat"], ["drive", "drive"], ["stab", "stab"], HOOK_LEAD, "wide"),
    _order("A", 1, ["beat", "beat"], ["drive", "drive"], ["stab", "stab"], HOOK_LEAD, "wide"),
    _order("A", 0, ["four", "four"], ["offbeat", "offbeat"], ["pad", "pad"], HOOK_KEYS),
    _order("A", 1, ["four", "hats"], ["offbeat", "long"], ["pad", "pad"], HOOK_KEYS),
    _order("A", 0, ["half", "half"], ["long", "long"], ["pad", "padend"], REST),
    # The opening once more: the song loops from here to the build.
    _order("A", 0, ["crash", "hats"], ["long", "long"], ["pad", "pad"], HOOK_KEYS),
]
