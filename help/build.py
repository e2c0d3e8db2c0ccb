#!/usr/bin/env python3
"""Builds the help project from help/pages and compiles it with chmcmd.

Each page in pages/ is the body of one topic; its first line is a comment
  <!-- title: 标题 | keywords: 词一, 词二 -->
The order of contents.txt is the table of contents (two leading blanks per
level). Every page gets the same skeleton, stylesheet and navigation line;
the index is gathered from the pages' keywords.

Usage: build.py OUTDIR    (writes OUTDIR/Help.hhp and everything it names)
"""
import html
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
ENCODING = "gb2312"  # with Language 0x804 the viewers read pages, contents and index as GB2312

SKELETON = """<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset={charset}">
<title>{title}</title>
<link rel="stylesheet" type="text/css" href="style.css">
</head>
<body>
<p class="nav"><a href="index.html">开始</a> · <a href="contents.html">目录</a> · <a href="keywords.html">索引</a>{around}</p>
<h1>{title}</h1>
{body}
<p class="foot">Karbonel 帮助 · 文件版本 4.0.6.0</p>
</body>
</html>
"""

TABLE = '<table border="1" cellspacing="0" cellpadding="4">'
HEADER = re.compile(r"<!--\s*title:\s*(.*?)\s*\|\s*keywords:\s*(.*?)\s*-->")


def read_pages():
    pages = {}
    for path in sorted((HERE / "pages").glob("*.html")):
        text = path.read_text(encoding="utf-8")
        first, _, body = text.partition("\n")
        m = HEADER.fullmatch(first.strip())
        if not m:
            sys.exit(f"{path}: the first line must be <!-- title: … | keywords: … -->")
        keywords = [k.strip() for k in m.group(2).split(",") if k.strip()]
        pages[path.name] = {"title": m.group(1), "keywords": keywords, "body": body}
    return pages


def read_contents(pages):
    entries = []
    for line in (HERE / "contents.txt").read_text(encoding="utf-8").splitlines():
        if not line.strip():
            continue
        level = (len(line) - len(line.lstrip(" "))) // 2
        name = line.strip()
        if name not in pages:
            sys.exit(f"contents.txt names {name}, which is not in pages/")
        entries.append((level, name))
    listed = {n for _, n in entries}
    missing = sorted(set(pages) - listed)
    if missing:
        sys.exit("pages not in contents.txt: " + ", ".join(missing))
    return entries


def sitemap(entries, pages, item):
    """The nested <UL> of a .hhc/.hhk or of an HTML list, built by item(name)."""
    out, depth = [], -1
    for level, name in entries:
        while depth < level:
            out.append("<UL>")
            depth += 1
        while depth > level:
            out.append("</UL>")
            depth -= 1
        out.append(item(name))
    out.extend(["</UL>"] * (depth + 1))
    return "\n".join(out)


def object_item(name, local):
    return ('<LI> <OBJECT type="text/sitemap">\n'
            f'<param name="Name" value="{html.escape(name)}">\n'
            f'<param name="Local" value="{local}">\n</OBJECT>')


def hh_file(body):
    return ('<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n<HTML>\n<HEAD>\n'
            f'<meta http-equiv="Content-Type" content="text/html; charset={ENCODING}">\n'
            '</HEAD>\n<BODY>\n<OBJECT type="text/site properties">\n'
            '<param name="Window Styles" value="0x800025">\n</OBJECT>\n'
            f"{body}\n</BODY>\n</HTML>\n")


def write(path, text):
    path.write_bytes(text.encode(ENCODING, errors="xmlcharrefreplace"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    pages = read_pages()
    entries = read_contents(pages)

    # Two generated pages: the contents and the index as HTML, for viewers without a side pane.
    index = sorted(((k, n) for n, p in pages.items() for k in p["keywords"]),
                   key=lambda kn: kn[0].encode(ENCODING, errors="replace"))
    contents_body = sitemap(entries, pages,
                            lambda n: f'<li><a href="{n}">{html.escape(pages[n]["title"])}</a></li>')
    keywords_body = "<ul class=\"index\">\n" + "\n".join(
        f'<li><a href="{n}">{html.escape(k)}</a> — {html.escape(pages[n]["title"])}</li>'
        for k, n in index) + "\n</ul>"
    generated = {
        "contents.html": {"title": "目录", "body": contents_body.replace("<UL>", "<ul>").replace("</UL>", "</ul>")},
        "keywords.html": {"title": "索引", "body": keywords_body},
    }

    order = [n for _, n in entries]
    for i, name in enumerate(order):
        around = ""
        if i > 0:
            around += f' · <a href="{order[i - 1]}">上一页</a>'
        if i + 1 < len(order):
            around += f' · <a href="{order[i + 1]}">下一页</a>'
        p = pages[name]
        # wxHTML-based viewers (xCHM) ignore the stylesheet's table borders.
        p = dict(p, body=p["body"].replace("<table>", TABLE))
        write(out / name, SKELETON.format(charset=ENCODING, title=html.escape(p["title"]),
                                          around=around, body=p["body"]))
    for name, p in generated.items():
        write(out / name, SKELETON.format(charset=ENCODING, title=p["title"], around="",
                                          body=p["body"]))
    (out / "style.css").write_bytes((HERE / "style.css").read_bytes())

    write(out / "Help.hhc", hh_file(sitemap(entries, pages,
                                            lambda n: object_item(pages[n]["title"], n))))
    write(out / "Help.hhk", hh_file("<UL>\n" + "\n".join(object_item(k, n) for k, n in index)
                                    + "\n</UL>"))
    files = order + list(generated) + ["style.css"]
    write(out / "Help.hhp", "\n".join([
        "[OPTIONS]",
        "Compatibility=1.1 or later",
        "Compiled file=Help.chm",
        "Contents file=Help.hhc",
        "Index file=Help.hhk",
        "Default topic=index.html",
        "Display compile progress=No",
        "Full-text search=Yes",
        "Language=0x804 中文(中华人民共和国)",
        "Title=Karbonel 帮助",
        "",
        "[FILES]",
        *files,
        "",
    ]))


if __name__ == "__main__":
    main()
