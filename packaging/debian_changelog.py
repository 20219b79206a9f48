#!/usr/bin/env python3
"""The Debian changelog of the packages, made from the project's CHANGELOG.md.

  debian_changelog.py CHANGELOG.md --version V --release R --maintainer 'NAME <MAIL>' --out changelog.Debian.gz

Each `## VERSION (YYYY-MM-DD)` section becomes one entry, its `- ` items the
entry's changes. The newest section must be the version being built, so
that a release cannot go out with its changes unwritten. The output is
compressed as Debian wants it: gzip at its best, without a file name or time
stamp, so that the same text gives the same bytes.
"""

import argparse
import datetime
import gzip
import re
import sys
import textwrap

SECTION = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$")


def sections(text):
    """(version, date, [item text]) of each section, in the file's order."""
    found = []
    for line in text.splitlines():
        heading = SECTION.match(line)
        if heading:
            found.append((heading.group(1), datetime.date.fromisoformat(heading.group(2)), []))
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and found[-1][2] and line.startswith("  ") and line.strip():
            found[-1][2][-1] += " " + line.strip()
    return found


def entry(version, release, date, items, maintainer):
    changes = "\n".join(textwrap.fill(item.replace("`", ""), width=78, initial_indent="  * ",
                                      subsequent_indent="    ") for item in items)
    when = datetime.datetime.combine(date, datetime.time(12, 0), datetime.timezone.utc)
    stamp = when.strftime("%a, %d %b %Y %H:%M:%S +0000")
    return f"zelbar ({version}-{release}) unstable; urgency=medium\n\n{changes}\n\n -- {maintainer}  {stamp}\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("changelog")
    parser.add_argument("--version", required=True)
    parser.add_argument("--release", required=True)
    parser.add_argument("--maintainer", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.changelog, encoding="utf-8") as f:
        found = sections(f.read())
    if not found or found[0][0] != args.version:
        newest = found[0][0] if found else "none"
        sys.exit(f"{args.changelog}: the newest section is {newest}, not {args.version}: "
                 f"add a section '## {args.version} (YYYY-MM-DD)' with this release's changes")
    empty = [version for version, _, items in found if not items]
    if empty:
        sys.exit(f"{args.changelog}: no changes listed under {', '.join(empty)}")
    text = "\n".join(entry(version, args.release, date, items, args.maintainer) for version, date, items in found)
    with open(args.out, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as out:
        out.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
