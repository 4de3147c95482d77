"""The install: `cmake --install` into a temporary prefix puts both programs in bin/, the desktop
entry in share/applications and the icon in the hicolor theme, as desktop menus expect."""

import configparser
import os
import subprocess
import sys
import tempfile

from outcome import report

ENTRY = {
    "Type": "Application",
    "Exec": "parlavoz %f",
    "Icon": "parlavoz",
    "Categories": "AudioVideo;Audio;Player;",
}


def main():
    build = sys.argv[1]
    problems = []
    with tempfile.TemporaryDirectory(prefix="parlavoz-install-") as prefix:
        r = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if r.returncode != 0:
            print(f"FAIL: cmake --install failed:\n{r.stdout}{r.stderr}")
            return 1
        for program in ("parlavoz", "parlavoz-report"):
            path = os.path.join(prefix, "bin", program)
            if not os.access(path, os.X_OK):
                problems.append(f"bin/{program} is not installed as a program")
        desktop = os.path.join(prefix, "share", "applications", "parlavoz.desktop")
        icon = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", "parlavoz.svg")
        if not os.path.isfile(icon) or b"<svg" not in open(icon, "rb").read(512):
            problems.append("share/icons/hicolor/scalable/apps/parlavoz.svg is missing or not SVG")
        if not os.path.isfile(desktop):
            problems.append("share/applications/parlavoz.desktop is missing")
        else:
            parser = configparser.ConfigParser(interpolation=None)
            parser.optionxform = str
            parser.read(desktop, encoding="utf-8")
            entry = parser["Desktop Entry"] if parser.has_section("Desktop Entry") else {}
            print("desktop entry: " + ", ".join(f"{k}={v}" for k, v in entry.items()))
            for key, wanted in ENTRY.items():
                if entry.get(key) != wanted:
                    problems.append(f"desktop entry {key}={entry.get(key)}, wanted {wanted}")
            for key in ("Name", "Comment"):
                if not entry.get(key):
                    problems.append(f"desktop entry has no {key}")
            if "libros" not in entry.get("Comment", ""):
                problems.append(f"desktop entry's Comment is not Spanish: «{entry.get('Comment')}»")
            # What the desktop's menus and file managers accept.
            checked = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
            if checked.returncode != 0 or checked.stdout.strip():
                problems.append(f"desktop-file-validate: {checked.stdout.strip() or checked.stderr.strip()}")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
