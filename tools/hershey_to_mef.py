#!/usr/bin/env python3
"""Makes the program's single-stroke font file (SIMCURV.MEF) from a Hershey font in JHF form.

usage: hershey_to_mef.py FONT.jhf OUT.MEF

The JHF lines hold the printable characters from the blank on, one glyph each: a five-digit glyph
number, a three-digit count of coordinate pairs, then the pairs as letters ('R' is 0; the first
pair is the left and right margin; " R" lifts the pen). A glyph may run on over several lines.

The font file is text: the font name, a second line, four header numbers, then records of four
integers "kind a b c": kind 30 starts the glyph of character a, kind 19 is a pen-up move to
(a, b), kind 10 a stroke to (a, b). Every character gets the same cell of 1000 font units; the
program draws them at 10 stored units per font unit, so one cell is 10000 stored units wide.
"""

import os
import sys

CELL = 1000          # fixed advance in font units
UNIT = 40            # font units per Hershey unit: the widest glyph still leaves a gap in the cell
BASELINE = 9         # Hershey y of the baseline (y grows downwards in Hershey fonts)
FIRST_CODE = 32


def read_glyphs(text):
    """Returns a list of (left, right, strokes); strokes are lists of (x, y) in Hershey units."""
    glyphs = []
    pending = ""
    need = 0
    for raw in text.splitlines():
        line = raw.rstrip("\r\n")
        if need == 0:
            if not line.strip():
                continue
            if len(line) < 8:
                raise ValueError("short glyph line: %r" % line)
            need = 2 * int(line[5:8])
            pending = line[8:]
        else:
            pending += line
        if len(pending) >= need:
            glyphs.append(decode(pending[:need]))
            pending = ""
            need = 0
    if need:
        raise ValueError("the last glyph is cut short")
    return glyphs


def decode(pairs):
    left = ord(pairs[0]) - ord("R")
    right = ord(pairs[1]) - ord("R")
    strokes = [[]]
    for i in range(2, len(pairs), 2):
        if pairs[i:i + 2] == " R":
            strokes.append([])
        else:
            strokes[-1].append((ord(pairs[i]) - ord("R"), ord(pairs[i + 1]) - ord("R")))
    return left, right, [s for s in strokes if s]


def font_records(glyphs):
    lines = []
    for index, (left, right, strokes) in enumerate(glyphs):
        code = FIRST_CODE + index
        if code > 128:
            break
        lines.append("30 %d 0 0" % code)
        # Centre the glyph's own spacing box in the cell; the baseline is y = 0.
        for stroke in strokes:
            for n, (hx, hy) in enumerate(stroke):
                x = CELL // 2 + UNIT * hx - (UNIT // 2) * (left + right)
                y = UNIT * (BASELINE - hy)
                lines.append("%d %d %d 0" % (19 if n == 0 else 10, x, y))
    return lines


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: hershey_to_mef.py FONT.jhf OUT.MEF\n")
        return 2
    source, target = argv[1], argv[2]
    with open(source, "r", encoding="ascii") as f:
        glyphs = read_glyphs(f.read())
    if len(glyphs) < 95:
        sys.stderr.write("%s: %d glyphs, expected the 95 printable characters\n" % (source, len(glyphs)))
        return 1
    name = os.path.splitext(os.path.basename(source))[0]
    out = ["SIMCURV",
           "Single stroke font from the Hershey font %s (public domain)" % name,
           "10 60 1000.0 0"]
    out += font_records(glyphs)
    temporary = target + ".tmp"
    with open(temporary, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    os.replace(temporary, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
