"""scripts/skip_reasons.py on a real ctest run: each reason once, with how many tests skipped for
it, whether the test skipped in GoogleTest's way (with a trace, or for a case of its own) or by its
exit status; tests that ran are not named, and a skip that gives no message says so."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "skip_reasons.py")

# name, what the test prints, how ctest tells it skipped (None: it runs and passes).
TESTS = [
    ("corpus_a", "x.cpp:3: Skipped\\nno corpus at /nowhere\\n[  SKIPPED ] A.B", "regex"),
    ("corpus_b", "y.cpp:9: Skipped\\nno corpus at /nowhere\\n[  SKIPPED ] A.C", "regex"),
    ("traced", "t.cpp:5: Skipped\\nno corpus at /nowhere\\nGoogle Test trace:\\nt.cpp:4: a trace\\n"
     "[  SKIPPED ] A.E\\n[  SKIPPED ] 1 test, listed below:\\n[  SKIPPED ] A.E", "regex"),
    ("silent", "z.cpp:1: Skipped\\n[  SKIPPED ] A.D", "regex"),
    ("own_case", "[ RUN      ] own_case\\n[  SKIPPED ] a full disk: mounting needs root\\n"
     "[       OK ] own_case", "regex"),
    ("as_root", "checking\\nsetpriv needs root", "code"),
    ("runs", "x.cpp:3: Skipped\\nnot a skip: it passed", None),
]

WANTED = ["no corpus at /nowhere: 3 (corpus_a, corpus_b, traced)", "no reason given: 1 (silent)",
          "a full disk: mounting needs root: 1 (own_case)", "setpriv needs root: 1 (as_root)"]


def project(folder):
    lines = ["cmake_minimum_required(VERSION 3.25)", "project(skips NONE)", "enable_testing()"]
    for name, output, how in TESTS:
        status = 77 if how == "code" else 0
        lines.append(f'add_test(NAME {name} COMMAND sh -c "printf \'{output}\\\\n\'; exit {status}")')
        if how == "regex":
            lines.append(f"set_tests_properties({name} PROPERTIES SKIP_REGULAR_EXPRESSION "
                         f'"\\\\[  SKIPPED \\\\]")')
        elif how == "code":
            lines.append(f"set_tests_properties({name} PROPERTIES SKIP_RETURN_CODE 77)")
    with open(os.path.join(folder, "CMakeLists.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    problems = []
    with tempfile.TemporaryDirectory(prefix="parlavoz-skips-") as folder:
        project(folder)
        build = os.path.join(folder, "build")
        junit = os.path.join(folder, "junit.xml")
        subprocess.run(["cmake", "-S", folder, "-B", build], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["ctest", "--test-dir", build, "--output-junit", junit], check=True,
                       stdout=subprocess.DEVNULL)
        r = subprocess.run([sys.executable, SCRIPT, junit], capture_output=True, text=True)
    print(r.stdout, end="")
    lines = [line.strip() for line in r.stdout.splitlines()]
    if r.returncode != 0:
        problems.append(f"exit status {r.returncode}: {r.stderr.strip()}")
    if not lines or lines[0] != "Skipped tests, by reason (6 in all):":
        problems.append(f"the heading is «{lines[0] if lines else ''}»")
    if sorted(lines[1:]) != sorted(WANTED):
        problems.append(f"the reasons are {lines[1:]}, wanted {WANTED}")
    if problems:
        print("FAIL: " + "; ".join(problems))
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
