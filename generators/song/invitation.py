"""The whole invitation's length, as the intro's pages give it: the figure
that data/invitation_length.h names (ticks of the 70 Hz clock), and the rows
of the song that it spans."""
import math
import os
import re

HEADER = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                       "data", "invitation_length.h"))
TICK_RATE = 70
OUTPUT_RATE = 44100


def invitation_ticks(path=HEADER):
    with open(path, encoding="utf-8") as f:
        found = re.search(r"\binvitationTicks\s*=\s*(\d+)\s*;", f.read())
    if not found:
        raise ValueError(f"{path}: no invitationTicks figure")
    return int(found.group(1))


def song_rows(ticks, speed, bpm):
    """The rows of the song that last as long as `ticks` (the last one may
    reach past the end), with the song's ticks in whole output frames."""
    tick_frames = OUTPUT_RATE * 5 // (2 * bpm)
    frames = ticks * OUTPUT_RATE // TICK_RATE
    return math.ceil(frames / (tick_frames * speed))
