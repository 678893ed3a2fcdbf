#!/usr/bin/env python3
"""Checks one Qt .ts file: every message translated and in use, and each translation keeping
the placeholders (%1 ... %9, %n) of its source."""
import re
import sys
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%(?:[1-9]|n)")


def main(path):
    problems = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            where = f"{path}: {name}: {source[:60]!r}"
            if kind in ("unfinished", "missing"):
                problems.append(f"{where}: not translated")
                continue
            if kind in ("vanished", "obsolete"):
                problems.append(f"{where}: no longer in the code")
                continue
            forms = translation.findall("numerusform") or [translation]
            wanted = sorted(set(PLACEHOLDER.findall(source)))
            for form in forms:
                text = form.text or ""
                if not text.strip():
                    problems.append(f"{where}: empty translation")
                elif sorted(set(PLACEHOLDER.findall(text))) != wanted and not (
                    message.get("numerus") == "yes" and "%n" not in text and len(forms) > 1
                ):
                    problems.append(f"{where}: placeholders {wanted} become {text!r}")
    for problem in problems:
        print("check-translations: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
