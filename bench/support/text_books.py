"""Books with a large full text, for the benchmarks of the text view and its search.

- DAISY 3: one DTBook of 50,000 sentences (about 10 MB), `sent` inside `p` inside level1 and
  level2 under 500 headings, with its NCX, package file and one SMIL file per level1, whose
  pars point at the headings and the sentences.
- DAISY 2.02: 500 content files in HTML tag soup (upper-case tags, paragraphs left open,
  &nbsp;), one per heading, an ncc.html and one SMIL file per heading.

Every par plays a half second of one small tone file. Sentences are Spanish with accents,
repeatable (a fixed seed); sentence n of the book holds the word «frase» and its number,
and the last one also «murciélago», which no other sentence holds.

Run:
    python3 bench/support/text_books.py daisy3 FOLDER [--quick]
    python3 bench/support/text_books.py daisy202 FOLDER [--quick]
Prints the book's folder. --quick writes 50 headings of 10 sentences each.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

import tones  # noqa: E402

HEADINGS = 500
SENTENCES = 50000
CHAPTER = 10  # a level1 heading, then CHAPTER - 1 level2 headings
PARAGRAPH = 10  # sentences
LAST_WORD = "murciélago"
TONES = [(500, 0.5), (630, 0.5), (800, 0.5)]

WORDS = ("el niño cantó una canción en la plaza del pueblo junto a fuente mientras sol caía sobre los tejados "
         "árbol corazón mañana camión lápiz música pájaro también así después según jardín ratón "
         "montaña año señora compañía cigüeña pingüino vergüenza acción canción razón nación "
         "y de que con por para sin entre hacia desde hasta bajo tras").split()


def sentence_texts(count):
    """count sentences of about 200 bytes each."""
    rng = random.Random(2024)
    texts = []
    for n in range(1, count + 1):
        words = [rng.choice(WORDS) for _ in range(26)]
        text = f"Frase {n}: " + " ".join(words).capitalize() + "."
        if n == count:
            text = text[:-1] + f" {LAST_WORD}."
        texts.append(text)
    return texts


def layout(headings, sentences):
    """[(level, title, [sentence index, ...]), ...]: the sentences shared out in order, the
    last heading taking what the division leaves."""
    per = sentences // headings
    sections = []
    for h in range(headings):
        chapter, section = divmod(h, CHAPTER)
        members = list(range(h * per, (h + 1) * per if h < headings - 1 else sentences))
        if section == 0:
            sections.append((1, f"Capítulo {chapter + 1}", members))
        else:
            sections.append((2, f"Sección {chapter + 1}.{section}", members))
    return sections


def clip(k):
    """The tone file's stretch for the par k, in seconds."""
    begin = (k % len(TONES)) * 0.5
    return begin, begin + 0.5


def write_text(path, lines):
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
        out.write("\n")


def write_daisy3(folder, headings=HEADINGS, sentences=SENTENCES):
    os.makedirs(folder, exist_ok=True)
    tones.write_tone_file(os.path.join(folder, "tono.wav"), TONES)
    texts = sentence_texts(sentences)
    sections = layout(headings, sentences)
    title = f"{sentences} frases"

    body, open_levels = [], 0
    for h, (level, heading, members) in enumerate(sections):
        while open_levels >= level:
            body.append(f"</level{open_levels}>")
            open_levels -= 1
        body.append(f'<level{level} id="l{h}"><h{level} id="h{h}">{heading}</h{level}>')
        open_levels = level
        for start in range(0, len(members), PARAGRAPH):
            sents = "".join(f'<sent id="s{n}">{texts[n]}</sent> ' for n in members[start:start + PARAGRAPH])
            body.append(f"<p>{sents.rstrip()}</p>")
    body += [f"</level{level}>" for level in range(open_levels, 0, -1)]
    write_text(os.path.join(folder, "libro.xml"), [
        '<?xml version="1.0" encoding="utf-8"?>',
        '<dtbook xmlns="http://www.daisy.org/z3986/2005/dtbook/" version="2005-3" xml:lang="es">',
        f'<head><meta name="dc:Title" content="{title}"/></head>',
        f"<book><frontmatter><doctitle>{title}</doctitle></frontmatter><bodymatter>",
        *body, "</bodymatter></book></dtbook>"])

    chapters = [sections[c:c + CHAPTER] for c in range(0, len(sections), CHAPTER)]
    par = 0
    for c, chapter in enumerate(chapters):
        pars = []
        for h_offset, (_, _, members) in enumerate(chapter):
            h = c * CHAPTER + h_offset
            for text_id in [f"h{h}"] + [f"s{n}" for n in members]:
                begin, end = clip(par)
                pars.append(f'<par id="p{text_id}"><text src="libro.xml#{text_id}"/>'
                            f'<audio src="tono.wav" clipBegin="{begin:.1f}s" clipEnd="{end:.1f}s"/></par>')
                par += 1
        write_text(os.path.join(folder, f"c{c:03d}.smil"), [
            '<?xml version="1.0" encoding="utf-8"?>', '<smil><head/><body><seq id="main">', *pars,
            "</seq></body></smil>"])

    points, depth = [], 0
    for h, (level, heading, _) in enumerate(sections):
        while depth >= level:
            points.append("</navPoint>")
            depth -= 1
        points.append(f'<navPoint id="n{h}" playOrder="{h + 1}"><navLabel><text>{heading}</text></navLabel>'
                      f'<content src="c{h // CHAPTER:03d}.smil#ph{h}"/>')
        depth = level
    points += ["</navPoint>"] * depth
    write_text(os.path.join(folder, "libro.ncx"), [
        '<?xml version="1.0" encoding="utf-8"?>', '<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" '
        'version="2005-1"><head/>', f"<docTitle><text>{title}</text></docTitle><navMap>", *points,
        "</navMap></ncx>"])

    items = [f'<item id="c{c}" href="c{c:03d}.smil" media-type="application/smil"/>' for c in range(len(chapters))]
    spine = [f'<itemref idref="c{c}"/>' for c in range(len(chapters))]
    write_text(os.path.join(folder, "libro.opf"), [
        '<?xml version="1.0" encoding="utf-8"?>', '<package xmlns="http://openebook.org/namespaces/oeb-package/1.0/" unique-identifier="uid"><metadata>'
        '<dc-metadata xmlns:dc="http://purl.org/dc/elements/1.1/">',
        f'<dc:Title>{title}</dc:Title><dc:Identifier id="uid">bench-texto-3</dc:Identifier>'
        "<dc:Language>es</dc:Language>", "</dc-metadata></metadata>", "<manifest>",
        '<item id="ncx" href="libro.ncx" media-type="application/x-dtbncx+xml"/>',
        '<item id="texto" href="libro.xml" media-type="application/x-dtbook+xml"/>',
        '<item id="tono" href="tono.wav" media-type="audio/x-wav"/>', *items, "</manifest>",
        '<spine toc="ncx">', *spine, "</spine></package>"])
    return folder


def write_daisy202(folder, headings=HEADINGS, sentences=SENTENCES):
    os.makedirs(folder, exist_ok=True)
    tones.write_tone_file(os.path.join(folder, "tono.wav"), TONES)
    texts = sentence_texts(sentences)
    sections = layout(headings, sentences)
    title = f"{sentences} frases"
    ncc = []
    par = 0
    for h, (level, heading, members) in enumerate(sections):
        # Upper-case tags, paragraphs never closed, &nbsp; between sentences and a
        # heading's title written with an entity, as old producers wrote them.
        content = ['<HTML><HEAD><META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=utf-8">',
                   f"<TITLE>{heading}</TITLE></HEAD><BODY>",
                   f'<H{level} ID="h{h}">{heading.replace("í", "&iacute;").replace("ó", "&oacute;")}</H{level}>']
        for start in range(0, len(members), PARAGRAPH):
            content.append("<P>" + "&nbsp;".join(f'<SPAN ID="s{n}">{texts[n]}</SPAN>'
                                                 for n in members[start:start + PARAGRAPH]))
        content.append("</BODY></HTML>")
        write_text(os.path.join(folder, f"t{h:03d}.html"), content)

        pars = []
        for text_id in [f"h{h}"] + [f"s{n}" for n in members]:
            begin, end = clip(par)
            pars.append(f'<par endsync="last" id="p{text_id}"><text src="t{h:03d}.html#{text_id}" id="x{text_id}"/>'
                        f'<audio src="tono.wav" clip-begin="npt={begin:.3f}s" clip-end="npt={end:.3f}s" '
                        f'id="a{text_id}"/></par>')
            par += 1
        write_text(os.path.join(folder, f"s{h:03d}.smil"), [
            '<?xml version="1.0" encoding="utf-8"?>', "<smil><head>",
            '<meta name="dc:format" content="Daisy 2.02"/>', "</head><body><seq>", *pars, "</seq></body></smil>"])
        ncc.append(f'<h{level} id="n{h}"><a href="s{h:03d}.smil#xh{h}">{heading}</a></h{level}>')
    write_text(os.path.join(folder, "ncc.html"), [
        '<?xml version="1.0" encoding="utf-8"?>', "<html><head>",
        '<meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>',
        f'<meta name="dc:title" content="{title}"/>', '<meta name="dc:creator" content="Parlavoz"/>',
        '<meta name="ncc:charset" content="utf-8"/>', f'<meta name="ncc:tocItems" content="{headings}"/>',
        "</head><body>", *ncc, "</body></html>"])
    return folder


WRITERS = {"daisy3": write_daisy3, "daisy202": write_daisy202}


def main():
    parser = argparse.ArgumentParser(description="Writes a book with a large full text.")
    parser.add_argument("kind", choices=sorted(WRITERS))
    parser.add_argument("folder")
    parser.add_argument("--quick", action="store_true", help="50 headings of 10 sentences")
    args = parser.parse_args()
    sizes = (50, 500) if args.quick else (HEADINGS, SENTENCES)
    print(os.path.abspath(WRITERS[args.kind](args.folder, *sizes)))


if __name__ == "__main__":
    main()
