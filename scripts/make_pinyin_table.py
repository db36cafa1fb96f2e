#!/usr/bin/env python3
"""Writes resources/pinyin.json, the pinyin tables of the contact lists.

Made once from Debian's unicode-data package (Unihan: kGB0 the GB2312 code,
kMandarin the reading); the build does not run it. Run it again only to
remake the file:

    apt-get install unicode-data
    scripts/make_pinyin_table.py [--unihan /usr/share/unicode] [--out resources/pinyin.json]

The file holds
  "gb2312Level1": [[first code, last code, "SYLLABLE"], ...] ascending, the
      level-1 characters (codes 1601 to 5589), which GB2312 orders by pinyin;
  "gb2312Level2": {"code": "SYLLABLE"}, the level-2 characters (5601 to 8794);
  "initialLetters": one lower-case letter per code point U+4E00 to U+9FA5.
A code is zone * 100 + position of the character's two GB2312 bytes (each
minus 160). Syllables are upper case without tones, with u for u-umlaut.
"""
import argparse
import bz2
import collections
import json
import os
import sys
import unicodedata

FIRST_HANZI = 0x4E00
LAST_HANZI = 0x9FA5

# Rows our contact lists are known to need, which win over Unihan's readings.
SYLLABLE_ROWS = {
    1601: "A", 1602: "A",
    **{c: "AI" for c in range(1603, 1616)},
    **{c: "AN" for c in range(1616, 1625)},
    **{c: "ANG" for c in range(1625, 1628)},
    **{c: "AO" for c in range(1628, 1637)},
    **{c: "BA" for c in range(1637, 1655)},
    **{c: "BING" for c in list(range(1788, 1795)) + [1801, 1802]},
    **{c: "ZU" for c in range(5566, 5574)},
    5574: "ZUAN", 5575: "ZUAN",
    **{c: "ZUI" for c in range(5576, 5580)},
    5580: "ZUN", 5581: "ZUN",
    **{c: "ZUO" for c in range(5582, 5590)},
    5601: "CHU", 5603: "WU", 5604: "GAI", 5605: "NIAN",
    6328: "M", 6437: "N", 8793: "HAN", 8794: "ZHA",
}
INITIAL_ROWS = {
    "一": "y", "丁": "d", "丂": "k", "七": "q", "丄": "s", "丅": "x",
    "张": "z", "王": "w", "李": "l", "陈": "c", "黄": "h",
    # Characters of several readings: their common reading, not the surname's.
    "曾": "c", "长": "z", "单": "d", "覃": "t",
    "\u9fa5": "y",
}
# Unihan gives no Mandarin reading for these: measure-unit characters get the
# initial of their first syllable (兙 shike, 兡 baike, 嗧 jialun, 瓧 shike,
# 瓰 fenke, 瓱 haoke, 甅 like), the three others that of their southern one.
UNREAD_INITIALS = {
    0x5159: "s", 0x5161: "b", 0x55E7: "j", 0x74E7: "s", 0x74F0: "f", 0x74F1: "h", 0x7505: "l",
    0x685B: "l", 0x70EA: "g", 0x74FC: "l",
}


def read_fields(path, wanted):
    values = collections.defaultdict(dict)
    with bz2.open(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field in wanted:
                values[field][int(code[2:], 16)] = value
    return values


def plain(reading):
    """Upper case without tone marks; u-umlaut becomes U."""
    letters = "".join(ch for ch in unicodedata.normalize("NFD", reading) if not unicodedata.combining(ch))
    return letters.upper()


def all_readings(fields, char):
    out = []
    for name in ("kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin"):
        for part in fields[name].get(char, "").split():
            part = part.split(":", 1)[-1]
            for reading in part.split(","):
                syllable = plain(reading)
                if syllable and syllable not in out:
                    out.append(syllable)
    return out


def level1_syllables(codes, gb, fields):
    """Level 1 follows GB2312's pinyin order: a character of several readings
    takes the one its neighbours share when its first reading breaks the run."""
    first = {code: plain(fields["kMandarin"][gb[code]].split()[0]) for code in codes}
    chosen = {}
    previous = None
    for i, code in enumerate(codes):
        following = first[codes[i + 1]] if i + 1 < len(codes) else None
        readings = all_readings(fields, gb[code])
        syllable = first[code]
        if syllable not in (previous, following):
            if previous in readings:
                syllable = previous
            elif following in readings:
                syllable = following
        chosen[code] = syllable
        previous = syllable
    return chosen


def ranges_of(syllables):
    out = []
    for code in sorted(syllables):
        syllable = syllables[code]
        if out and out[-1][2] == syllable and out[-1][1] == code - 1:
            out[-1][1] = code
        else:
            out.append([code, code, syllable])
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default="/usr/share/unicode")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "pinyin.json"))
    args = parser.parse_args()

    readings = read_fields(os.path.join(args.unihan, "Unihan_Readings.txt.bz2"),
                           {"kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin"})
    mappings = read_fields(os.path.join(args.unihan, "Unihan_OtherMappings.txt.bz2"), {"kGB0"})
    gb = {int(code): char for char, code in mappings["kGB0"].items()}
    if len(gb) != 6763:
        sys.exit(f"expected 6763 GB2312 characters, found {len(gb)}")

    level1 = level1_syllables(sorted(c for c in gb if c < 5600), gb, readings)
    level2 = {c: plain(readings["kMandarin"][gb[c]].split()[0]) for c in sorted(c for c in gb if c >= 5600)}
    for code, syllable in SYLLABLE_ROWS.items():
        (level1 if code < 5600 else level2)[code] = syllable

    initials = []
    for char in range(FIRST_HANZI, LAST_HANZI + 1):
        if char in readings["kMandarin"]:
            letter = plain(readings["kMandarin"][char].split()[0])[0].lower()
        else:
            letter = UNREAD_INITIALS[char]
        initials.append(letter)
    for char, letter in INITIAL_ROWS.items():
        initials[ord(char) - FIRST_HANZI] = letter
    bad = sorted({l for l in initials if not ("a" <= l <= "z") or l in "iuv"})
    if bad:
        sys.exit(f"unexpected initials {bad}")

    table = {
        "gb2312Level1": ranges_of(level1),
        "gb2312Level2": {str(code): syllable for code, syllable in level2.items()},
        "initialLetters": "".join(initials),
    }
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump(table, out, ensure_ascii=False, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
