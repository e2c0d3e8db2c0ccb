#!/usr/bin/env python3
"""Checks a compiled Help.chm: it holds every page of help/contents.txt, the
generated contents and index pages and the stylesheet, and every link and
image of every page, of the contents (.hhc) and of the index (.hhk) names a
file inside it (and, with a #fragment, an anchor of that file).

Usage: check_help.py HELP.chm HELPDIR
"""
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.parse

LINK = re.compile(rb'(?:href|src)\s*=\s*"([^"]*)"|<param\s+name="Local"\s+value="([^"]*)"', re.I)
ANCHOR = re.compile(rb'(?:id|name)\s*=\s*"([^"]*)"', re.I)


def main():
    chm, helpdir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    expected = [l.strip() for l in (helpdir / "contents.txt").read_text(encoding="utf-8").splitlines()
                if l.strip()]
    expected += ["contents.html", "keywords.html", "style.css"]
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "x"
        subprocess.run(["extract_chmLib", str(chm), str(out)], check=True,
                       stdout=subprocess.DEVNULL)
        held = {p.relative_to(out).as_posix().lower(): p for p in out.rglob("*") if p.is_file()}
        for name in expected:
            if name.lower() not in held:
                faults.append(f"page {name} is not in {chm.name}")
        sources = [p for n, p in held.items() if n.endswith((".html", ".hhc", ".hhk"))]
        if not any(n.endswith(".hhc") for n in held) or not any(n.endswith(".hhk") for n in held):
            faults.append("the contents or the index is missing")
        for page in sources:
            text = page.read_bytes()
            for m in LINK.finditer(text):
                link = (m.group(1) or m.group(2)).decode("ascii", "replace")
                if re.match(r"[a-z]+:", link) and not link.startswith("ms-its:"):
                    continue  # mailto:, http: and the like point outside the file
                target, _, fragment = urllib.parse.unquote(link).partition("#")
                base = page.parent.relative_to(out)
                where = (base / target).as_posix().lower() if target else \
                    page.relative_to(out).as_posix().lower()
                if where not in held:
                    faults.append(f"{page.name}: {link} names no file of the help")
                elif fragment and fragment.encode() not in set(ANCHOR.findall(held[where].read_bytes())):
                    faults.append(f"{page.name}: {link} names no anchor of {target or page.name}")
    for f in faults:
        print(f)
    print(f"{len(expected)} pages expected, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
