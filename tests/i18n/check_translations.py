#!/usr/bin/env python3
"""The shipped translations are complete and match the code: every text the
code marks (found by running scripts/update-translations into a scratch
folder) is in translations/*.ts with a finished translation in every shipped
language, and each translation keeps its source's placeholders (%1 ... %9,
{}), numbers and line breaks."""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PLACEHOLDER = re.compile(r"%[1-9]|\{\}|\d+")


def texts(path):
    out = {}
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            translation = message.find("translation")
            out[(name, message.findtext("source") or "")] = translation
    return out


def shape(text):
    return Counter(PLACEHOLDER.findall(text)), text.count("\n")


def check_file(committed, current):
    faults = []
    have, need = texts(committed), texts(current)
    for context, source in sorted(need.keys() - have.keys()):
        faults.append("%s: not in the file (run scripts/update-translations): [%s] %r"
                      % (committed.name, context, source))
    for context, source in sorted(have.keys() - need.keys()):
        faults.append("%s: no longer in the code: [%s] %r" % (committed.name, context, source))
    for (context, source), translation in sorted(have.items(), key=lambda item: item[0]):
        where = "%s: [%s] %r" % (committed.name, context, source)
        if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished") \
                or not (translation.text or "").strip():
            faults.append(where + ": no finished translation")
        elif shape(translation.text) != shape(source):
            faults.append(where + ": placeholders, numbers or line breaks differ in %r"
                          % translation.text)
    return faults


def main():
    committed = sorted((ROOT / "translations").glob("*.ts"))
    if not committed:
        print("no translations in translations/")
        return 1
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([str(ROOT / "scripts/update-translations"), "--into", scratch], check=True)
        for path in committed:
            current = Path(scratch) / path.name
            if not current.exists():
                faults.append("%s: no layer of the code writes it" % path.name)
                continue
            faults += check_file(path, current)
        for current in sorted(Path(scratch).glob("*.ts")):
            if not (ROOT / "translations" / current.name).exists():
                faults.append("%s: missing from translations/" % current.name)
    for fault in faults:
        print(fault)
    print("%d translation files, %d faults" % (len(committed), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
