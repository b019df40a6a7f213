#!/usr/bin/env python3
"""ctd_from_dump.py DUMP OUT.ctd: the outline of a `kivtree dump --cards` listing as a
CherryTree document, each topic a node with its text card's plain text, so both programs
can export the same tree. Link lines are left out (the compared export has none)."""
import sys
from xml.sax.saxutils import escape, quoteattr


def main(dump_path, out_path):
    with open(dump_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<cherrytree>']
    open_depths = []  # depth of each node still open
    text = []  # the card lines of the node last opened
    next_id = 1

    def flush():
        out.append("<rich_text>%s</rich_text>" % escape("\n".join(text)))
        text.clear()

    for line in lines:
        if not line:
            continue
        body = line.lstrip(" ")
        indent = (len(line) - len(body)) // 2
        if open_depths and indent == open_depths[-1] + 1:
            if body == "|" or body.startswith("| "):
                text.append(body[2:])
                continue
            if body.startswith("@ "):
                continue
        if open_depths:
            flush()
        while open_depths and open_depths[-1] >= indent:
            out.append("</node>")
            open_depths.pop()
        out.append(
            '<node name=%s unique_id="%d" prog_lang="custom-colors" tags="" readonly="0" '
            'custom_icon_id="0" is_bold="0" foreground="" ts_creation="0" ts_lastsave="0">'
            % (quoteattr(body), next_id)
        )
        next_id += 1
        open_depths.append(indent)
    if open_depths:
        flush()
    out.extend("</node>" for _ in open_depths)
    out.append("</cherrytree>\n")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: ctd_from_dump.py DUMP OUT.ctd")
    main(sys.argv[1], sys.argv[2])
