"""The install: `cmake --install` into a temporary prefix puts both programs in bin/, the desktop
entry in share/applications, the book types in share/mime/packages and the icon in the hicolor
theme, as desktop menus expect. The desktop's own tools build their caches from the prefix:
the program is offered for books only, and a book's files are told from web pages and XML."""

import configparser
import os
import subprocess
import sys
import tempfile

from outcome import report

# What the desktop entry claims, each a type of the package's own.
BOOK_TYPES = {"application/x-daisy-ncc", "application/x-dtbook+xml", "application/x-dtbncx+xml"}

NCC = "<html><head><title>Libro</title></head><body><h1 class=\"title\">Libro</h1></body></html>\n"
NCX = ('<?xml version="1.0" encoding="utf-8"?>\n'
       '<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1"><head/></ncx>\n')
DTBOOK = ('<?xml version="1.0" encoding="utf-8"?>\n'
          '<!DOCTYPE dtbook PUBLIC "-//NISO//DTD dtbook 2005-3//EN" '
          '"http://www.daisy.org/z3986/2005/dtbook-2005-3.dtd">\n'
          '<dtbook xmlns="http://www.daisy.org/z3986/2005/dtbook/" version="2005-3"><book/></dtbook>\n')
# (file name, contents, the type the desktop must give it). A DTBook's name tells nothing, so a
# name without extension lets the contents speak; an ordinary page and XML file keep their types.
FILE_TYPES = [
    ("NCC.HTML", NCC, "application/x-daisy-ncc"),
    ("ncc.html", NCC, "application/x-daisy-ncc"),
    ("index.html", NCC, "text/html"),
    ("libro.ncx", NCX, "application/x-dtbncx+xml"),
    ("libro", DTBOOK, "application/x-dtbook+xml"),
    ("notas.xml", '<?xml version="1.0"?>\n<notas/>\n', "application/xml"),
]


def claimed_types(applications):
    """The types mimeinfo.cache gives parlavoz.desktop, and any it gives to no one else."""
    r = subprocess.run(["update-desktop-database", applications], capture_output=True, text=True)
    if r.returncode != 0:
        return None, f"update-desktop-database failed: {r.stderr.strip()}"
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(os.path.join(applications, "mimeinfo.cache"), encoding="utf-8")
    cache = parser["MIME Cache"] if parser.has_section("MIME Cache") else {}
    return {t for t, entries in cache.items() if "parlavoz.desktop" in entries.split(";")}, None


def check_mime_types(prefix, problems):
    share = os.path.join(prefix, "share")
    if not os.path.isfile(os.path.join(share, "mime", "packages", "parlavoz.xml")):
        problems.append("share/mime/packages/parlavoz.xml is missing")
        return
    claimed, error = claimed_types(os.path.join(share, "applications"))
    if error:
        problems.append(error)
    elif claimed != BOOK_TYPES:
        problems.append(f"mimeinfo.cache lists Parlavoz for {sorted(claimed)}, wanted {sorted(BOOK_TYPES)}")
    r = subprocess.run(["update-mime-database", os.path.join(share, "mime")], capture_output=True, text=True)
    if r.returncode != 0:
        problems.append(f"update-mime-database failed: {r.stderr.strip()}")
        return
    with open(os.path.join(share, "mime", "types"), encoding="utf-8") as f:
        defined = set(f.read().split())
    if defined != BOOK_TYPES:
        problems.append(f"the package defines the types {sorted(defined)}, wanted {sorted(BOOK_TYPES)}")
    # Debian's own database must not define them already: the package would redefine a type.
    with open("/usr/share/mime/types", encoding="utf-8") as f:
        taken = BOOK_TYPES & set(f.read().split())
    if taken:
        problems.append(f"the system already defines {sorted(taken)}")
    with tempfile.TemporaryDirectory(prefix="parlavoz-types-") as scratch:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "GIO_USE_VFS": "local",
               "XDG_DATA_DIRS": f"{share}:/usr/share", "XDG_DATA_HOME": os.path.join(scratch, "home")}
        for name, contents, wanted in FILE_TYPES:
            path = os.path.join(scratch, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(contents)
            r = subprocess.run(["gio", "info", "-a", "standard::content-type", path], env=env,
                               capture_output=True, text=True)
            found = r.stdout.split("standard::content-type:")[-1].strip() if r.returncode == 0 else r.stderr
            if found != wanted:
                problems.append(f"the desktop takes {name} for {found}, wanted {wanted}")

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
        check_mime_types(prefix, problems)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
