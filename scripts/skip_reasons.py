#!/usr/bin/env python3
"""Prints once each reason for which tests skipped, from the JUnit file of a ctest run.

Usage: skip_reasons.py JUNIT_XML

GoogleTest writes "file:line: Skipped" and then the test's own message; any other test's reason
is the last line it printed."""

import re
import sys
import xml.etree.ElementTree as ElementTree

GTEST_SKIP = re.compile(r":\d+: Skipped$")


def reason(output):
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for i, line in enumerate(lines):
        if GTEST_SKIP.search(line):
            message = []
            for after in lines[i + 1:]:
                if after.startswith("[  SKIPPED ]"):
                    break
                message.append(after)
            return " ".join(message) or "no reason given"
    return lines[-1] if lines else "no reason given"


def skipped_by_reason(junit):
    by_reason = {}
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        out = case.find("system-out")
        by_reason.setdefault(reason(out.text if out is not None and out.text else ""), []).append(
            case.get("name"))
    return by_reason


def main():
    try:
        by_reason = skipped_by_reason(sys.argv[1])
    except (OSError, ElementTree.ParseError) as e:
        print(f"skip reasons: cannot read {sys.argv[1]}: {e}")
        return 1
    if not by_reason:
        return 0
    print(f"Skipped tests, by reason ({sum(len(names) for names in by_reason.values())} in all):")
    for why, names in sorted(by_reason.items(), key=lambda item: -len(item[1])):
        shown = ", ".join(names[:3]) + (", …" if len(names) > 3 else "")
        print(f"  {why}: {len(names)} ({shown})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
