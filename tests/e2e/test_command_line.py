"""The program's answers on the terminal, run as a desktop launcher or a shell would with an
empty environment (no display, no locale): --help and --version print and end with status 0
before any window is made; an unknown option or a second book is said on stderr with status 2.
Spanish without a locale, English under an English one."""

import subprocess
import sys

from outcome import report


def run(program, arguments, env):
    return subprocess.run([program] + arguments, env=env, capture_output=True, text=True, timeout=30)


def main():
    program = sys.argv[sys.argv.index("--program") + 1]
    version = sys.argv[sys.argv.index("--version") + 1]
    major, minor = version.split(".")[:2]
    # As the About box shows it: 1.4 is «1.04».
    version_line = f"Parlavoz {major}.{int(minor):02d}"
    spanish, english = {}, {"LANG": "en_GB.UTF-8"}
    # (what, arguments, environment, status, texts on stdout, texts on stderr)
    cases = [
        ("help", ["--help"], spanish, 0, ["Uso: parlavoz [LIBRO]", "--version", "NCC.HTML"], []),
        ("short help", ["-h"], spanish, 0, ["Uso: parlavoz [LIBRO]"], []),
        ("help in English", ["--help"], english, 0, ["Usage: parlavoz [BOOK]", "show this help"], []),
        ("help after a book", ["/no/such/book", "--help"], spanish, 0, ["Uso:"], []),
        ("version", ["--version"], spanish, 0, [version_line], []),
        ("version in English", ["--version"], english, 0, [version_line], []),
        ("unknown option", ["--fullscreen"], spanish, 2, [],
         ["opción desconocida «--fullscreen»", "parlavoz --help"]),
        ("unknown option in English", ["-x"], english, 2, [], ['unknown option "-x"', "parlavoz --help"]),
        ("a second book", ["a", "b"], spanish, 2, [], ["sobra «b»"]),
    ]
    problems = []
    for what, arguments, env, status, out_texts, err_texts in cases:
        r = run(program, arguments, env)
        if r.returncode != status:
            problems.append(f"{what}: status {r.returncode}, wanted {status} (stderr «{r.stderr.strip()}»)")
        for text in out_texts:
            if text not in r.stdout:
                problems.append(f"{what}: stdout lacks «{text}»: «{r.stdout.strip()}»")
        for text in err_texts:
            if text not in r.stderr:
                problems.append(f"{what}: stderr lacks «{text}»: «{r.stderr.strip()}»")
        # What was asked for on stdout alone, a mistake on stderr alone; no window, no book.
        if status == 0 and r.stderr:
            problems.append(f"{what}: said on stderr «{r.stderr.strip()}»")
        if status != 0 and r.stdout:
            problems.append(f"{what}: printed on stdout «{r.stdout.strip()}»")
        if "No se ha podido abrir" in r.stdout + r.stderr:
            problems.append(f"{what}: tried to open a book")
    help_text = run(program, ["--help"], spanish).stdout
    too_wide = [line for line in help_text.splitlines() if len(line) > 79]
    if too_wide:
        problems.append(f"help lines wider than a terminal: {too_wide}")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
