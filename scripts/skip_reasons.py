#!/usr/bin/env python3
"""Prints once each reason for which tests skipped, from the JUnit file of a ctest run.

Usage: skip_reasons.py JUNIT_XML

GoogleTest writes "file:line: Skipped", the test's own message and any trace; a test that skips
a case of its own says "[  SKIPPED ] why"; any other test's reason is the last line it printed."""

import re
import sys
import xml.etree.ElementTree as ElementTree

GTEST_SKIP = re.compile(r":\d+: Skipped$")
SKIPPED_LINE = "[  SKIPPED ]"
# GoogleTest's own lines under that mark: the test's name and the closing count.
GTEST_SKIPPED_SUMMARY = re.compile(r"\d+ tests?, listed below:$")


def reason(name, output):
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for i, line in enumerate(lines):
        if GTEST_SKIP.search(line):
            message = []
            for after in lines[i + 1:]:
                if after.startswith(SKIPPED_LINE) or after == "Google Test trace:":
                    break
                message.append(after)
            return " ".join(message) or "no reason given"
    for line in lines:
        text = line[len(SKIPPED_LINE):].strip()
        own_mark = not text.startswith(name) and not GTEST_SKIPPED_SUMMARY.match(text)
        if line.startswith(SKIPPED_LINE) and own_mark:
            return text
    return lines[-1] if lines else "no reason given"


def skipped_by_reason(junit):
    by_reason = {}
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        out = case.find("system-out")
        name = case.get("name")
        by_reason.setdefault(reason(name, out.text if out is not None and out.text else ""), []).append(name)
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
