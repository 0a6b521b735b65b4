#!/usr/bin/env python3
"""Writes runtime/Cp936Table.h, the portable GBK codec's table, from tests/Cp936Decoding.h, the dump of
Windows' code page 936 that resources/cp936/DumpCp936.cpp makes under Wine.

The codec's own code holds the few rules of the code page's shape (ASCII as itself, a lead byte alone
as the substitute, which bytes follow a lead byte); this script checks that the dump keeps to them, so
that a dump of another shape stops here instead of making a table the code would misread.

Run from anywhere:  python3 resources/cp936/make_cp936_table.py  (resources/cp936/regenerate runs the
dump first).
"""

import os
import re
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DUMP = os.path.join(ROOT, "tests", "Cp936Decoding.h")
TABLE = os.path.join(ROOT, "runtime", "Cp936Table.h")

LEADS = range(0x81, 0xFF)
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
SUBSTITUTE = 0x3F


def read_dump(path):
    """Every input of the dump (bytes) with the UTF-16 units it decodes to (a tuple)."""
    with open(path, encoding="ascii") as f:
        text = f.read()
    body = re.search(r'R"\(\n(.*)\)";', text, re.S)
    if not body:
        sys.exit(f"{path}: no dump between R\"( and )\"")
    decoded = {}
    for line in body.group(1).splitlines():
        m = re.fullmatch(r"([0-9A-F]+)(?:-([0-9A-F]+))? ([0-9A-F]{4}(?: [0-9A-F]{4})*)(\+?)", line)
        if not m:
            sys.exit(f"{path}: cannot read {line!r}")
        first = bytes.fromhex(m.group(1))
        last = bytes.fromhex(m.group(2)) if m.group(2) else first
        units = [int(u, 16) for u in m.group(3).split()]
        for step in range(last[-1] - first[-1] + 1):
            shown = units[:-1] + [units[-1] + step] if m.group(4) else units
            decoded[first[:-1] + bytes([first[-1] + step])] = tuple(shown)
    return decoded


def check_shape(decoded):
    """Stops unless the code page has the shape GbkCodecPosix.cpp is written for."""
    def expect(inputs, units, what):
        if decoded.get(inputs) != units:
            sys.exit(f"dump: {inputs.hex().upper()} is {decoded.get(inputs)}, the codec takes it for {what}")

    for b in range(0x80):
        expect(bytes([b]), (b,), "ASCII")
    for lead in LEADS:
        expect(bytes([lead]), (SUBSTITUTE,), "a lead byte alone")
        expect(bytes([lead, 0]), (SUBSTITUTE, 0), "a lead byte alone before a zero byte")
        for trail in range(1, 0x100):
            if trail not in TRAILS:
                expect(bytes([lead, trail]), (SUBSTITUTE,), "two bytes as one substitute")
            elif len(decoded[bytes([lead, trail])]) != 1 or decoded[bytes([lead, trail])][0] < 0x80:
                sys.exit(f"dump: {lead:02X}{trail:02X} is not one character outside ASCII")


def literal(units):
    """A UTF-16 string literal showing the characters, escaping those a reader would not see and those
    an editor could change for a look-alike (a compatibility ideograph normalised to its unified twin)."""
    out = []
    for unit in units:
        ch = chr(unit)
        hidden = unicodedata.category(ch)[0] in "CZM" or unicodedata.normalize("NFC", ch) != ch
        out.append(f"\\u{unit:04X}" if hidden else ch)
    return 'u"' + "".join(out) + '"'


def main():
    decoded = read_dump(DUMP)
    check_shape(decoded)
    lines = [
        "#pragma once",
        "// Windows' code page 936 as data for the portable GBK codec (GbkCodecPosix.cpp). Made by",
        "// resources/cp936/make_cp936_table.py from tests/Cp936Decoding.h, the code page as Windows decodes it:",
        "// do not edit. Characters a reader would not see (private use, spaces) and those an editor might",
        "// normalise to a look-alike are written as escapes.",
        "",
        "#include <string_view>",
        "",
        "// What Windows makes of a lead byte 0x81-0xFE that has no second byte.",
        f"inline constexpr char16_t kCp936Substitute = u'{chr(SUBSTITUTE)}';",
        "",
        "// The two bytes that are characters alone besides ASCII.",
        f"inline constexpr char16_t kCp936Byte80 = u'\\u{decoded[bytes([0x80])][0]:04X}';",
        f"inline constexpr char16_t kCp936ByteFF = u'\\u{decoded[bytes([0xFF])][0]:04X}';",
        "",
        "// One row for each lead byte 0x81-0xFE: the characters of its second bytes 0x40-0x7E, then 0x80-0xFE.",
        "// clang-format off",
        "inline constexpr std::u16string_view kCp936Pairs[] = {",
    ]
    for lead in LEADS:
        row = [decoded[bytes([lead, trail])][0] for trail in TRAILS]
        lines.append(f"    /* {lead:02X} */ {literal(row)},")
    lines += ["};", "// clang-format on", ""]
    with open(TABLE, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
