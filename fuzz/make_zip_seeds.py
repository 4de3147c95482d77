#!/usr/bin/env python3
"""Writes small zip files for the zip opening's fuzz target into the folder given: books at
the root and in a folder, stored and deflated, and the entries the opening refuses."""
import sys
import zipfile
from pathlib import Path

NCC = (b'<html><head><meta name="dc:title" content="Zip"/></head><body>\r\n'
       b'<h1><a href="s1.smil#t">Uno</a></h1>\r\n</body></html>\r\n')
SMIL = b'<seq><audio src="a.mp3" clip-begin="npt=0s" clip-end="npt=1s"/></seq>\r\n'


def write(path, entries, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", compression) as archive:
        for name, data in entries:
            archive.writestr(name, data)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write(out / "root.zip", [("NCC.HTML", NCC), ("s1.smil", SMIL), ("a.mp3", b"\xff\xfb" * 64)])
    write(out / "folder.zip", [("Libro/", b""), ("Libro/ncc.html", NCC), ("Libro/s1.smil", SMIL)],
          zipfile.ZIP_STORED)
    write(out / "library.zip", [("DISCINFO.HTML", b'<body><a href="v/ncc.html">1</a></body>'),
                                ("v/ncc.html", NCC)])
    write(out / "climbs.zip", [("NCC.HTML", NCC), ("../x", b"x")])
    link = zipfile.ZipInfo("enlace")
    link.external_attr = 0o120777 << 16
    with zipfile.ZipFile(out / "link.zip", "w") as archive:
        archive.writestr("NCC.HTML", NCC)
        archive.writestr(link, "/etc/passwd")


if __name__ == "__main__":
    main()
