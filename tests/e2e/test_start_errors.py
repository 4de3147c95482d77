"""Start-up without what the program needs says so in Spanish: the program with no graphical
session or a display that cannot be opened, scripts/run.sh with no session (before it builds
anything), and scripts/bootstrap.sh with packages missing and no sudo (the command to run as
root and the packages, not the shell's «sudo: command not found»)."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def environment(**values):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(values)
    return env


def run(argv, env, **kwargs):
    return subprocess.run(argv, env=env, capture_output=True, text=True, timeout=60, **kwargs)


def check_program(program, problems):
    # An X display number that no server listens on.
    cases = [("no session at all", {}, "necesita una sesión gráfica"),
             ("a display that does not open", {"DISPLAY": ":987"}, "no se puede abrir la pantalla"),
             ("an empty DISPLAY", {"DISPLAY": ""}, "necesita una sesión gráfica")]
    for what, values, wanted in cases:
        r = run([program], environment(**values))
        for text in (wanted, "xvfb-run parlavoz"):
            if text not in r.stderr:
                problems.append(f"{what}: stderr lacks «{text}»: «{r.stderr.strip()}»")
        if r.returncode != 1:
            problems.append(f"{what}: exit status {r.returncode}, wanted 1")
        if "Aborted" in r.stderr or "could not load the qt platform plugin" in r.stderr.lower():
            problems.append(f"{what}: Qt's own abort is shown: «{r.stderr.strip()}»")


def check_run_script(problems):
    # A copy of the script alone: had it gone on, it would find no bootstrap and build nothing.
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "run.sh"), os.path.join(root, "scripts"))
        r = run(["bash", os.path.join(root, "scripts", "run.sh")], environment())
        if r.returncode == 0 or "necesita una sesión gráfica" not in r.stderr or "xvfb-run" not in r.stderr:
            problems.append(f"run.sh without a session: status {r.returncode}, stderr «{r.stderr.strip()}»")
        if os.path.exists(os.path.join(root, "build")):
            problems.append("run.sh without a session went on to build")


def check_bootstrap(problems):
    """As nobody, with a PATH holding the tools the script uses but no sudo, and dpkg-query
    reporting two of the packages missing."""
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        tools = os.path.join(folder, "bin")
        os.makedirs(tools)
        for tool in ("bash", "id", "grep", "env"):
            os.symlink(shutil.which(tool), os.path.join(tools, tool))
        with open(os.path.join(tools, "dpkg-query"), "w") as stub:
            stub.write('#!/bin/bash\ncase "${!#}" in lame|sox) exit 1;; esac\nexec /usr/bin/dpkg-query "$@"\n')
        os.chmod(os.path.join(tools, "dpkg-query"), 0o755)
        script = os.path.join(folder, "bootstrap.sh")
        shutil.copy(os.path.join(ROOT, "scripts", "bootstrap.sh"), script)
        os.chmod(script, 0o755)
        argv = [shutil.which("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                os.path.join(tools, "bash"), script]
        r = run(argv, {"PATH": tools, "LANG": "C.UTF-8"})
        out = r.stdout + r.stderr
        if r.returncode == 0:
            problems.append("bootstrap without sudo ended with status 0")
        if "command not found" in out:
            problems.append(f"bootstrap without sudo shows the shell's error: «{out.strip()}»")
        for text in ("Como root", "apt-get install", " lame", " sox"):
            if text not in out:
                problems.append(f"bootstrap without sudo does not say «{text.strip()}»: «{out.strip()}»")
        if "espeak-ng" in out:
            problems.append(f"bootstrap lists a package that is installed: «{out.strip()}»")


def main():
    program = sys.argv[sys.argv.index("--program") + 1]
    problems = []
    check_program(program, problems)
    check_run_script(problems)
    check_bootstrap(problems)
    if problems:
        print("FAIL: " + "; ".join(problems))
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
