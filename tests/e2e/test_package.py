"""The Debian package, built by cpack from the build folder and kept in its packages/ folder: its
control fields and contents, lintian's pedantic verdict (nothing but the first upload's note), the
programs as they land on a machine that installs it, the manual pages in English and in Spanish,
and the maintainer a packager names when configuring."""

import argparse
import glob
import gzip
import json
import os
import re
import shutil
import subprocess
import tempfile

from outcome import report

# What a desktop needs besides the libraries the programs link: GStreamer's elements and
# Qt's plugins and texts are loaded at run time.
RUN_TIME = {"gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good", "libqt6svg6", "qt6-qpa-plugins",
            "qt6-translations-l10n"}
# The desktop's sound server, without which GStreamer's default output reaches no speaker.
RECOMMENDS = "pipewire-pulse | pulseaudio"
LINKED = {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libgstreamer1.0-0",
          "libsqlite3-0"}

FILES = {
    "./usr/bin/parlavoz": 0o755,
    "./usr/bin/parlavoz-report": 0o755,
    "./usr/share/applications/parlavoz.desktop": 0o644,
    "./usr/share/mime/packages/parlavoz.xml": 0o644,
    "./usr/share/icons/hicolor/scalable/apps/parlavoz.svg": 0o644,
    "./usr/share/man/man1/parlavoz.1.gz": 0o644,
    "./usr/share/man/man1/parlavoz-report.1.gz": 0o644,
    "./usr/share/man/es/man1/parlavoz.1.gz": 0o644,
    "./usr/share/man/es/man1/parlavoz-report.1.gz": 0o644,
    "./usr/share/doc/parlavoz/copyright": 0o644,
    "./usr/share/doc/parlavoz/changelog.Debian.gz": 0o644,
    "./usr/share/doc/parlavoz/guia-usuario.md": 0o644,
    "./usr/share/lintian/overrides/parlavoz": 0o644,
}

# What lintian -I -E --pedantic may say of a package that was never uploaded and closes no bug.
LINTIAN_ALLOWED = {"initial-upload-closes-no-bugs"}

# The page each name shows, by language: its section heading and its whatis line.
PAGES = {
    "en": {"parlavoz": ("NAME", "parlavoz - player for DAISY"),
           "parlavoz-report": ("NAME", "parlavoz-report - show what Parlavoz sees")},
    "es": {"parlavoz": ("NOMBRE", "parlavoz - reproductor de libros hablados"),
           "parlavoz-report": ("NOMBRE", "parlavoz-report - muestra en JSON")},
}


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def build_package(build, out, problems):
    for old in glob.glob(os.path.join(out, "*.deb")):
        os.remove(old)
    r = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    shutil.rmtree(os.path.join(out, "_CPack_Packages"), ignore_errors=True)
    debs = glob.glob(os.path.join(out, "*.deb"))
    if r.returncode != 0 or len(debs) != 1:
        problems.append(f"cpack made {debs} (exit {r.returncode}):\n{r.stdout}{r.stderr}")
        return None
    return debs[0]


def control_field(deb, name):
    return run(["dpkg-deb", "-f", deb, name], check=True).stdout.rstrip("\n")


def check_control(deb, version, maintainer, problems):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Section", "Priority", "Maintainer", "Depends",
                 "Recommends", "Description"):
        fields[name] = control_field(deb, name)
    print("control: " + "; ".join(f"{k}: {v}" for k, v in fields.items() if k != "Description"))
    arch = run(["dpkg", "--print-architecture"], check=True).stdout.strip()
    wanted = {"Package": "parlavoz", "Architecture": arch, "Section": "sound", "Priority": "optional",
              "Maintainer": maintainer, "Recommends": RECOMMENDS}
    for name, value in wanted.items():
        if fields[name] != value:
            problems.append(f"control field {name} is «{fields[name]}», wanted «{value}»")
    if not re.fullmatch(re.escape(version) + r"-[0-9]+", fields["Version"]):
        problems.append(f"package version {fields['Version']} is not {version}-<revision>")
    if os.path.basename(deb) != f"parlavoz_{fields['Version']}_{arch}.deb":
        problems.append(f"package file is named {os.path.basename(deb)}")
    if not re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", fields["Maintainer"]):
        problems.append(f"maintainer «{fields['Maintainer']}» is not «Name <address>»")
    summary, _, extended = fields["Description"].partition("\n")
    if not summary or not extended.strip():
        problems.append("the description lacks its summary or its long text")
    check_depends(fields["Depends"], problems)


def check_depends(depends, problems):
    named = {}
    for item in depends.split(","):
        m = re.fullmatch(r"\s*([a-z0-9.+-]+)(?:\s*\(>=\s*([^)]+)\))?\s*", item)
        if not m:
            problems.append(f"dependency «{item.strip()}» is not «name» or «name (>= version)»")
            continue
        named[m.group(1)] = m.group(2)
    for missing in sorted((RUN_TIME | LINKED) - named.keys()):
        problems.append(f"Depends lacks {missing}")
    # The machine that built and tested the package has each dependency: a wrong name shows here.
    for name, least in named.items():
        r = run(["dpkg-query", "-W", "-f", "${Version}", name])
        if r.returncode != 0 or not r.stdout:
            problems.append(f"dependency {name} is not a package installed here")
        elif least and run(["dpkg", "--compare-versions", r.stdout, "ge", least]).returncode != 0:
            problems.append(f"dependency {name} (>= {least}) is newer than the {r.stdout} built against")


def check_contents(deb, problems):
    listing = run(["dpkg-deb", "-c", deb], check=True).stdout.splitlines()
    files = {}
    for line in listing:
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        if owner != "root/root":
            problems.append(f"{path} is owned by {owner}")
        if not path.startswith("./usr/"):
            problems.append(f"{path} lies outside /usr")
        if mode.startswith("d"):
            if mode != "drwxr-xr-x":
                problems.append(f"folder {path} has mode {mode}")
        else:
            files[path] = mode
    for path, wanted in FILES.items():
        mode = files.get(path)
        expected = "-" + "".join(c if wanted & (1 << (8 - i)) else "-" for i, c in enumerate("rwxrwxrwx"))
        if mode is None:
            problems.append(f"the package lacks {path}")
        elif mode != expected:
            problems.append(f"{path} has mode {mode}, wanted {expected}")
    for extra in sorted(files.keys() - FILES.keys()):
        problems.append(f"the package holds {extra}, which no one asked for")


def check_lintian(deb, scratch, problems):
    # Lintian leaves a cache file of its own in its temporary folder.
    r = run(["lintian", "-I", "-E", "--pedantic", "--fail-on", "none", deb],
            env=dict(os.environ, TMPDIR=scratch))
    tags = [line for line in r.stdout.splitlines() if re.match(r"[EWIXPO]: ", line)]
    print("lintian: " + ("\n  ".join([""] + tags) if tags else "nothing to report"))
    # "W: parlavoz: tag-name [context]"
    unwanted = [line for line in tags if line.split()[2] not in LINTIAN_ALLOWED]
    if unwanted:
        problems.append(f"lintian reports {unwanted}")
    elif r.returncode != 0:
        problems.append(f"lintian exits {r.returncode}: {r.stderr.strip()}")


def changelog_signature(root):
    """The latest entry's first line and its " -- Name <address>  date" line."""
    with gzip.open(os.path.join(root, "usr/share/doc/parlavoz/changelog.Debian.gz"), "rt") as f:
        lines = f.read().splitlines()
    return lines[0], next((line for line in lines if line.startswith(" -- ")), "")


def check_changelog(root, version, maintainer, problems):
    first, signature = changelog_signature(root)
    if not first.startswith(f"parlavoz ({version}-"):
        problems.append(f"the changelog's latest entry is «{first.strip()}», not version {version}")
    if not signature.startswith(f" -- {maintainer}  "):
        problems.append(f"the changelog is signed «{signature}», not by {maintainer}")


def check_packager_maintainer(source, scratch, problems):
    """A packager's own name, given once when configuring, signs both the control file and the changelog."""
    packager = "Ana Pérez-Núñez <ana.perez@example.net>"
    build = os.path.join(scratch, "packager-build")
    r = run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DBUILD_TESTING=OFF",
             "-DPARLAVOZ_PROGRAMS=OFF", f"-DPARLAVOZ_MAINTAINER={packager}"])
    if r.returncode == 0:
        # Only the control file and the documents matter here, not the programs.
        r = run(["cmake", "--build", build, "--target", "packaging_docs"])
    if r.returncode != 0:
        problems.append(f"the packager's build does not configure: {r.stdout}{r.stderr}")
        return
    deb = build_package(build, os.path.join(scratch, "packager-out"), problems)
    if deb is None:
        return
    if control_field(deb, "Maintainer") != packager:
        problems.append(f"with PARLAVOZ_MAINTAINER set, Maintainer is «{control_field(deb, 'Maintainer')}»")
    root = os.path.join(scratch, "packager-root")
    subprocess.run(["dpkg", "-x", deb, root], check=True)
    _, signature = changelog_signature(root)
    if not signature.startswith(f" -- {packager}  "):
        problems.append(f"with PARLAVOZ_MAINTAINER set the changelog is signed «{signature}»")


def book_to_inspect(corpus, generator, scratch):
    """A corpus book with its known headings and clips, else the sample book."""
    book = os.path.join(corpus, "atdo-gongitsune-ja")
    if os.path.isdir(book):
        return book, "ごんぎつね", 26, 215
    subprocess.run(["bash", generator, scratch], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(scratch, "libro"), "Paseo por la montaña", None, None


def nodes(node):
    yield node
    for child in node["children"]:
        yield from nodes(child)


def check_installed_inspect(root, built_inspect, book, problems):
    path, title, headings, clips = book
    program = os.path.join(root, "usr/bin/parlavoz-report")
    r = run([program, "--clips", path])
    if r.returncode != 0:
        problems.append(f"the installed parlavoz-report exits {r.returncode}: {r.stderr}")
        return
    try:
        found = json.loads(r.stdout)
    except json.JSONDecodeError as e:
        problems.append(f"the installed parlavoz-report prints no JSON ({e}): {r.stdout[:200]}")
        return
    tree = found.get("tree") or {}
    shown = list(nodes(tree["root"]))[1:] if tree.get("root") else []
    print(f"installed parlavoz-report on {path}: loaded={found.get('loaded')}, {len(shown)} headings, "
          f"{sum(len(n['clips']) for n in shown)} clips")
    if found.get("loaded") is not True or tree.get("built") != 1:
        problems.append(f"the installed parlavoz-report did not load {path}")
    elif tree["root"]["displayTitle"] != title:
        problems.append(f"the book's title is «{tree['root']['displayTitle']}», wanted «{title}»")
    elif headings is not None and (len(shown), sum(len(n["clips"]) for n in shown)) != (headings, clips):
        problems.append(f"the book shows {len(shown)} headings and their clips, wanted {headings} and {clips}")
    # Stripped and installed, the program must still read the book as the build's own does.
    if run([built_inspect, "--clips", path]).stdout != r.stdout:
        problems.append("the installed parlavoz-report reports the book otherwise than the built one")


def check_rendered(text, errors, heading, whatis, where, problems):
    if errors.strip():
        problems.append(f"man warns on {where}: {errors.strip()}")
    if heading not in text.split() or whatis not in text:
        problems.append(f"{where} does not render as a page with {heading} «{whatis}»: {text[:200]!r}")


def check_man_pages(root, scratch, problems):
    env = dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8", MANPAGER="cat",
               PAGER="cat")
    mandir = os.path.join(root, "usr/share/man")
    for language, pages in PAGES.items():
        for page, (heading, whatis) in pages.items():
            subdir = "man1" if language == "en" else f"{language}/man1"
            path = os.path.join(mandir, subdir, f"{page}.1.gz")
            r = run(["man", "--warnings", "-l", path], env=env)
            check_rendered(r.stdout, r.stderr, heading, whatis, f"man -l {path}", problems)
    # man chooses the page by the locale; a private locale folder makes the two locales at hand.
    locales = os.path.join(scratch, "locales")
    os.mkdir(locales)
    made = all(run(["localedef", "-c", "-i", name, "-f", "UTF-8", os.path.join(locales, f"{name}.UTF-8")])
               .returncode in (0, 1) and os.path.isdir(os.path.join(locales, f"{name}.UTF-8"))
               for name in ("es_ES", "en_US"))
    if not made:
        problems.append("localedef could not make es_ES.UTF-8 and en_US.UTF-8 (is the locales package there?)")
        return
    for language, lang in (("es", "es_ES.UTF-8"), ("en", "en_US.UTF-8")):
        for page, (heading, whatis) in PAGES[language].items():
            env = {"PATH": os.environ["PATH"], "LOCPATH": locales, "LANG": lang, "MANPATH": mandir,
                   "MANWIDTH": "80", "MANPAGER": "cat", "HOME": scratch}
            r = run(["man", page], env=env)
            check_rendered(r.stdout, r.stderr, heading, whatis, f"man {page} under LANG={lang}", problems)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True, help="the source folder, configured afresh for a packager")
    parser.add_argument("--maintainer", required=True, help="the build's PARLAVOZ_MAINTAINER")
    parser.add_argument("--version", required=True)
    parser.add_argument("--report", required=True, help="the build's own parlavoz-report")
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--sample-book", required=True, help="the sample book's generate.sh")
    args = parser.parse_args()
    problems = []
    with tempfile.TemporaryDirectory(prefix="parlavoz-package-") as scratch:
        # Kept after the test, for the tester to install.
        deb = build_package(args.build, os.path.join(args.build, "packages"), problems)
        if deb is None:
            return report(problems)
        print(f"package: {deb}")
        check_control(deb, args.version, args.maintainer, problems)
        check_contents(deb, problems)
        check_lintian(deb, scratch, problems)
        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg", "-x", deb, root], check=True)
        check_changelog(root, args.version, args.maintainer, problems)
        book = book_to_inspect(args.corpus, args.sample_book, os.path.join(scratch, "sample"))
        check_installed_inspect(root, args.report, book, problems)
        check_man_pages(root, scratch, problems)
        check_packager_maintainer(args.source, scratch, problems)
    return report(problems)


if __name__ == "__main__":
    raise SystemExit(main())
