"""Writing and reading the XM module format, as far as the song needs it.

The writer packs pattern cells and delta-codes 8-bit sample data; the reader
parses a module back into plain Python records, so that the generator can
check what it wrote and the preview renderer can play it.
"""
import struct

SIGNATURE = b"Extended Module: "
KEY_OFF = 97
# An instrument header up to its fade-out, without the reserved bytes after it.
INSTRUMENT_HEADER = 241


class Sample:
    def __init__(self, name, data, loop="none", loop_start=0, loop_length=0,
                 volume=64, finetune=0, panning=128, relative_note=0):
        self.name = name
        self.data = list(data)          # signed 8-bit frames
        self.loop = loop                # "none", "forward" or "pingpong"
        self.loop_start = loop_start
        self.loop_length = loop_length
        self.volume = volume
        self.finetune = finetune
        self.panning = panning
        self.relative_note = relative_note


class Envelope:
    def __init__(self, points=(), sustain=None, loop=None):
        self.points = list(points)      # (tick, value 0..64)
        self.sustain = sustain          # point index or None
        self.loop = loop                # (start index, end index) or None

    def type_bits(self):
        if len(self.points) < 2:
            return 0
        bits = 1
        if self.sustain is not None:
            bits |= 2
        if self.loop is not None:
            bits |= 4
        return bits


class Instrument:
    def __init__(self, name, sample, vol_env=None, pan_env=None, fadeout=0,
                 vibrato=(0, 0, 0, 0)):
        self.name = name
        self.sample = sample
        self.vol_env = vol_env or Envelope()
        self.pan_env = pan_env or Envelope()
        self.fadeout = fadeout
        self.vibrato = vibrato          # type, sweep, depth, rate


class Module:
    def __init__(self, name, channels, speed, bpm, restart, orders, patterns,
                 instruments, flags=0):
        self.name = name
        self.channels = channels
        self.speed = speed
        self.bpm = bpm
        self.restart = restart
        self.orders = list(orders)
        self.patterns = patterns        # list of rows x channels cells
        self.instruments = instruments
        self.flags = flags


def amiga_period(n, f):
    """Period of real note n (0-based) with finetune f under the Amiga rule;
    14317056 / period is the playback rate in Hz."""
    def a(k):
        return int(2.0 ** (k * 0.0833333358168602) * 13.375)
    base = a(132 - n)
    if f < 0 and n != 0:
        return base + int((base - a(133 - n)) * -f / -128)
    return base + int((base - a(131 - n)) * f / -128)


# A cell is a tuple (note, instrument, volume byte, effect, parameter).
EMPTY = (0, 0, 0, 0, 0)


def _padded(text, size):
    raw = text.encode("ascii")[:size]
    return raw + b" " * (size - len(raw)) if size == 20 else raw + b"\0" * (size - len(raw))


def pack_pattern(rows):
    out = bytearray()
    for row in rows:
        for cell in row:
            present = [value != 0 for value in cell]
            if all(present):
                out += bytes(cell)
                continue
            mask = 0x80
            for bit, here in enumerate(present):
                if here:
                    mask |= 1 << bit
            out.append(mask)
            out += bytes(value for value in cell if value != 0)
    return bytes(out)


def delta_code(frames):
    out = bytearray()
    previous = 0
    for frame in frames:
        out.append((frame - previous) & 0xFF)
        previous = frame
    return bytes(out)


def _envelope_block(env):
    points = env.points[:12]
    raw = b"".join(struct.pack("<HH", x, y) for x, y in points)
    return raw + b"\0" * (48 - len(raw))


def write_module(module):
    out = bytearray()
    out += SIGNATURE
    out += _padded(module.name, 20)
    out += b"\x1a"
    out += _padded("invtro song", 20)
    out += struct.pack("<H", 0x0104)
    # The header ends with the orders the song has, not the whole table of 256.
    orders = bytes(module.orders)
    out += struct.pack("<IHHHHHHHH", 20 + len(orders), len(module.orders), module.restart,
                       module.channels, len(module.patterns),
                       len(module.instruments), module.flags, module.speed,
                       module.bpm)
    out += orders
    for rows in module.patterns:
        packed = pack_pattern(rows)
        out += struct.pack("<IBHH", 9, 0, len(rows), len(packed))
        out += packed
    for ins in module.instruments:
        start = len(out)
        out += struct.pack("<I", INSTRUMENT_HEADER)
        out += _padded(ins.name, 22) + b"\0"
        out += struct.pack("<HI", 1, 40)
        out += bytes(96)                                # every note plays sample 0
        out += _envelope_block(ins.vol_env) + _envelope_block(ins.pan_env)
        ve, pe = ins.vol_env, ins.pan_env
        out += bytes([
            len(ve.points), len(pe.points),
            ve.sustain or 0, (ve.loop or (0, 0))[0], (ve.loop or (0, 0))[1],
            pe.sustain or 0, (pe.loop or (0, 0))[0], (pe.loop or (0, 0))[1],
            ve.type_bits(), pe.type_bits(), *ins.vibrato])
        out += struct.pack("<H", ins.fadeout)
        out += bytes(INSTRUMENT_HEADER - (len(out) - start))
        s = ins.sample
        loop_type = {"none": 0, "forward": 1, "pingpong": 2}[s.loop]
        out += struct.pack("<IIIBbBBb", len(s.data), s.loop_start, s.loop_length,
                           s.volume, s.finetune, loop_type, s.panning,
                           s.relative_note)
        out += b"\0" + _padded(s.name, 22)
        out += delta_code(s.data)
    return bytes(out)


def _pattern_span(raw):
    """Where the patterns lie in a module: (first byte, byte after them)."""
    header_size, npat = struct.unpack_from("<I", raw, 60)[0], struct.unpack_from("<H", raw, 70)[0]
    start = pos = 60 + header_size
    for _ in range(npat):
        hlen, _packing, _nrows, psize = struct.unpack_from("<IBHH", raw, pos)
        pos += hlen + psize
    return start, pos


def replace_patterns(raw, patterns):
    """The module with other patterns (as many as it had) in place of its own."""
    start, end = _pattern_span(raw)
    packed = bytearray()
    for rows in patterns:
        cells = pack_pattern(rows)
        packed += struct.pack("<IBHH", 9, 0, len(rows), len(cells)) + cells
    return raw[:start] + bytes(packed) + raw[end:]


def read_module(raw):
    """Parses a module written by write_module (8-bit samples, one per
    instrument) into a dict of plain values."""
    if raw[:17] != SIGNATURE:
        raise ValueError("not an XM module")
    header_size, length, restart, channels, npat, nins, flags, speed, bpm = \
        struct.unpack_from("<IHHHHHHHH", raw, 60)
    orders = list(raw[80:80 + length])
    pos = 60 + header_size
    patterns = []
    for _ in range(npat):
        hlen, _packing, nrows, psize = struct.unpack_from("<IBHH", raw, pos)
        pos += hlen
        end = pos + psize
        cells = []
        while len(cells) < nrows * channels:
            b = raw[pos]
            pos += 1
            if b & 0x80:
                cell = []
                for bit in range(5):
                    if b & (1 << bit):
                        cell.append(raw[pos])
                        pos += 1
                    else:
                        cell.append(0)
            else:
                cell = [b] + list(raw[pos:pos + 4])
                pos += 4
            cells.append(tuple(cell))
        if pos != end:
            raise ValueError("pattern data size mismatch")
        patterns.append([cells[r * channels:(r + 1) * channels] for r in range(nrows)])
    instruments = []
    for _ in range(nins):
        start = pos
        isize, = struct.unpack_from("<I", raw, pos)
        nsamples, = struct.unpack_from("<H", raw, pos + 27)
        if nsamples != 1:
            raise ValueError("each instrument must hold one sample")
        env = {}
        for key, off in (("vol", 129), ("pan", 177)):
            env[key] = [struct.unpack_from("<HH", raw, start + off + 4 * i) for i in range(12)]
        (vp, pp, vs, vls, vle, ps, pls, ple, vt, pt, vibt, vibs, vibd, vibr) = \
            raw[start + 225:start + 239]
        fadeout, = struct.unpack_from("<H", raw, start + 239)
        pos = start + isize
        slen, lstart, llen, vol, fine, stype, span, rel = struct.unpack_from("<IIIBbBBb", raw, pos)
        pos += 40
        if stype & 0x10:
            raise ValueError("16-bit sample")
        data = []
        acc = 0
        for b in raw[pos:pos + slen]:
            acc = (acc + b) & 0xFF
            data.append(acc - 256 if acc > 127 else acc)
        pos += slen
        instruments.append(dict(
            name=raw[start + 4:start + 26].rstrip(b"\0 ").decode("ascii"), vol_env=env["vol"][:vp], pan_env=env["pan"][:pp], vol_points=vp,
            pan_points=pp, vol_sustain=vs, vol_loop=(vls, vle), pan_sustain=ps,
            pan_loop=(pls, ple), vol_type=vt if vp >= 2 else 0,
            pan_type=pt if pp >= 2 else 0, vibrato=(vibt, vibs, vibd, vibr),
            fadeout=fadeout, length=slen, loop_start=lstart, loop_length=llen,
            volume=vol, finetune=fine, loop={0: "none", 1: "forward", 2: "pingpong"}[stype & 3],
            panning=span, relative_note=rel, data=data))
    if pos != len(raw):
        raise ValueError("trailing bytes after the last sample")
    return dict(length=length, restart=restart, channels=channels, flags=flags,
                speed=speed, bpm=bpm, orders=orders, patterns=patterns,
                instruments=instruments)
