"""Finds the picture names the application's sources and property lists give,
for `scripts/pictures --check`: every literal handed to ui::Image::named, every
literal kept under a picture-like name (kCloseImage, imageArray_, icon, ...),
every ".png"/".jpg" literal, the picture columns of the sources' tables (a
struct whose member is called icon, image, picture, ...) and the "icon" and
"image" values of the property lists. A name counts as found the way
ui::Image::named finds it: "name@2x.png", "name.png", "name"; a name with an
extension: "stem@2x.ext", then the name."""
import re
from pathlib import Path

SOURCE_FOLDERS = ("app", "framework")
PICTURE_WORD = re.compile(r"(image|icon|picture|avatar)", re.IGNORECASE)
PICTURE_EXT = re.compile(r"\.(png|jpe?g)$", re.IGNORECASE)
# File names of uploads, not resources.
NOT_PICTURES = {"image.jpg", "image.png"}
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strip_comments(text):
    """The source with its comments blanked (literals kept, lines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def looks_like_picture(name):
    """A resource name, not a path, address, format or text."""
    if not name or name[0] in "/.@%" or "://" in name or "%" in name:
        return False
    if ("/" in name and ".bundle/" not in name) or name.endswith("/"):
        return False
    if "." in name.rsplit("/", 1)[-1] and not PICTURE_EXT.search(name):
        return False
    return not any(ch in name for ch in "=:;(){}<>?!,\\") and len(name) <= 80


def balanced(text, start, open_ch, close_ch):
    """The text from start (just after open_ch) to its matching close_ch."""
    depth, i = 1, start
    while i < len(text) and depth:
        depth += {open_ch: 1, close_ch: -1}.get(text[i], 0)
        i += 1
    return text[start:i - 1]


def top_level_items(text):
    items, depth, current = [], 0, []
    for ch in text:
        if ch in "({[":
            depth += 1
        elif ch in ")}]":
            depth -= 1
        if ch == "," and depth == 0:
            items.append("".join(current))
            current = []
        else:
            current.append(ch)
    items.append("".join(current))
    return items


STRUCT = re.compile(r"struct\s+(\w+)\s*\{([^{}]*)\}\s*;")
MEMBER = re.compile(r"(\w+)\s*(?:=[^;]*)?;")
TABLE = re.compile(r"\b(\w+)\s+\w+\s*\[\s*\w*\s*\]\s*=?\s*\{")
NAMED = re.compile(r"Image::named\s*\(")
KEPT = re.compile(r"\b(\w+)\s*(?:\[\s*\w*\s*\])?\s*(?:=\s*\{?|\{)\s*(?=\")")


def source_names(text):
    """(name, offset) for each picture name the C++ text gives."""
    found = []
    for m in NAMED.finditer(text):
        arg = balanced(text, m.end(), "(", ")")
        # A literal compared with (model.flag == "1" ? "a" : "b") is no name.
        # The gateway's uPublic::getBundlePath("x") names "RararuvORU.bundle/x".
        found += [(("RararuvORU.bundle/" if re.search(r"getBundlePath\s*\(\s*$", arg[:lit.start()]) else "")
                   + lit.group(1), m.start()) for lit in LITERAL.finditer(arg)
                  if not re.search(r"[=!]=\s*$", arg[:lit.start()])]
    for m in KEPT.finditer(text):
        if PICTURE_WORD.search(m.group(1)):
            brace = m.group(0).rfind("{")
            group = balanced(text, m.start() + brace + 1, "{", "}") if brace >= 0 \
                else LITERAL.match(text, m.end()).group(0)
            found += [(lit.group(1), m.start()) for lit in LITERAL.finditer(group)]
    for m in LITERAL.finditer(text):
        if PICTURE_EXT.search(m.group(1)) and " " not in m.group(1) and m.group(1) not in NOT_PICTURES:
            found.append((m.group(1), m.start()))
    structs = {}
    for m in STRUCT.finditer(text):
        members = [mm.group(1) for mm in MEMBER.finditer(m.group(2))]
        structs[m.group(1)] = [i for i, name in enumerate(members) if PICTURE_WORD.search(name)]
    for m in TABLE.finditer(text):
        columns = structs.get(m.group(1))
        if not columns:
            continue
        for row in top_level_items(balanced(text, m.end(), "{", "}")):
            row = row.strip()
            if not row.startswith("{"):
                continue
            cells = top_level_items(row[1:row.rfind("}")])
            for col in columns:
                if col < len(cells):
                    found += [(lit.group(1), m.start()) for lit in LITERAL.finditer(cells[col])]
    return [(name, at) for name, at in found if looks_like_picture(name)]


PLIST_PICTURE = re.compile(r"<key>(icon|image|picture)</key>\s*<string>([^<]*)</string>", re.IGNORECASE)


def resolves(name, resources):
    ext = PICTURE_EXT.search(name)
    if ext:
        stem = name[:ext.start()]
        tries = [] if stem.endswith(("@2x", "@3x")) else [f"{stem}@2x{ext.group(0)}"]
        tries.append(name)
    else:
        tries = [f"{name}@2x.png", f"{name}.png", name]
    if any((resources / t).is_file() for t in tries):
        return True
    # A bare file name that a screen joins to its bundle's folder ("error.png"
    # shown from "ProgressHUD.bundle/", "ZKHomePage_banner" from "ZKVimbo.bundle/").
    return "/" not in name and any(
        (bundle / t).is_file() for bundle in resources.glob("*.bundle") for t in tries)


def named_pictures(root):
    """(name, "file:line") for every picture name found."""
    out = []
    for folder in SOURCE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = strip_comments(path.read_text(encoding="utf-8"))
            for name, at in source_names(text):
                out.append((name, f"{path.relative_to(root)}:{text.count(chr(10), 0, at) + 1}"))
    for path in sorted((root / "resources").rglob("*.plist")):
        text = path.read_text(encoding="utf-8")
        for m in PLIST_PICTURE.finditer(text):
            out.append((m.group(2), f"{path.relative_to(root)}:{text.count(chr(10), 0, m.start()) + 1}"))
    return out


def missing(root, resources):
    seen, out = set(), []
    for name, where in named_pictures(Path(root)):
        if name not in seen and not resolves(name, Path(resources)):
            seen.add(name)
            out.append((name, where))
    return out
