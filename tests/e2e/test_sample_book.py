"""The sample books as the reader sees them: generate them and read them with parlavoz-report.
The single book has a title, three chapters and subsections at levels 2 and 3, entities in
its NCC, one clip per sentence and several clips per audio file; the library has two volumes."""

import json
import os
import subprocess
import sys
import tempfile

from outcome import report

LEVELS = [1, 1, 2, 2, 3, 1, 2, 3, 1, 2]
TITLES = ["Paseo por la montaña", "Capítulo 1. El camino", "1.1 La fuente", "1.2 El puente",
          "¿Quién cruza primero?", "Capítulo 2. Más arriba", "2.1 El refugio", "Una noche fría",
          "Capítulo 3. El regreso", "¡Hasta pronto, montaña!"]


def reporter(program, folder):
    r = subprocess.run([program, "--clips", folder], capture_output=True, text=True, check=True)
    return json.loads(r.stdout)


def headings(node):
    for child in node["children"]:
        yield child
        yield from headings(child)


def check_clips(folder, nodes, problems):
    per_file = {}
    for node in nodes:
        if not node["clips"]:
            problems.append(f"heading «{node['displayTitle']}» has no clips")
        for clip in node["clips"]:
            path = os.path.join(folder, clip["src"])
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                problems.append(f"clip of «{node['displayTitle']}» names a missing file {clip['src']}")
            if not clip["end"] > clip["begin"] >= 0:
                problems.append(f"clip of «{node['displayTitle']}» runs from {clip['begin']} to {clip['end']}")
            per_file.setdefault(clip["src"], []).append(clip)
    for src, clips in per_file.items():
        for a, b in zip(clips, clips[1:]):
            if abs(a["end"] - b["begin"]) > 1e-9:
                problems.append(f"clips of {src} are not back to back: {a['end']} then {b['begin']}")
    if not any(len(c) > 1 for c in per_file.values()):
        problems.append("no audio file holds several clips")


def main():
    generator, program = sys.argv[1], sys.argv[2]
    problems = []
    with tempfile.TemporaryDirectory(prefix="parlavoz-sample-") as out:
        subprocess.run(["bash", generator, out], check=True, stdout=subprocess.DEVNULL)
        book = os.path.join(out, "libro")
        with open(os.path.join(book, "ncc.html"), "rb") as f:
            ncc = f.read()
        for entity in (b"&aacute;", b"&ntilde;", b"&iquest;"):
            if entity not in ncc:
                problems.append(f"the NCC does not write {entity.decode()}")
        if any(byte > 127 for byte in ncc):
            problems.append("the NCC holds bytes beyond ASCII; accented letters are written as entities")

        single = reporter(program, book)
        nodes = list(headings(single["tree"]["root"])) if single["loaded"] else []
        got = [(n["level"], n["displayTitle"]) for n in nodes]
        print(f"libro: {got}")
        if got != list(zip(LEVELS, TITLES)):
            problems.append(f"the book's headings are {got}, wanted {list(zip(LEVELS, TITLES))}")
        if nodes and nodes[0]["kind"] != 1:
            problems.append("the first heading is not the book's title heading")
        check_clips(book, nodes, problems)
        print(f"libro: {sum(len(n['clips']) for n in nodes)} clips")

        library = reporter(program, os.path.join(out, "biblioteca"))
        volumes = [v["title"] for v in library["volumes"]]
        print(f"biblioteca: volumes {volumes}")
        if not library["loaded"] or len(volumes) != 2:
            problems.append(f"the library loaded {library['loaded']} with volumes {volumes}")
        else:
            first = list(headings(library["tree"]["root"]))
            check_clips(os.path.join(out, "biblioteca", "vol1"), first, problems)
            second = reporter(program, os.path.join(out, "biblioteca", "vol2"))
            check_clips(os.path.join(out, "biblioteca", "vol2"), list(headings(second["tree"]["root"])), problems)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
