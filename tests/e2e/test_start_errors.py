"""Start-up without what the program needs says so: the program, in Spanish, with no graphical
session or a display that cannot be opened; scripts/run.sh with no session (before it builds
anything, suggesting xvfb-run only once it is installed); and scripts/bootstrap.sh with packages
missing and no sudo (the command to run as root and the packages, not the shell's «sudo: command
not found»). The scripts speak English."""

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


def tool_folder(folder, tools):
    """A folder of links to the given tools, to stand as the whole PATH."""
    os.makedirs(folder)
    for tool in tools:
        os.symlink(shutil.which(tool), os.path.join(folder, tool))
    return folder


def check_run_script(problems):
    # With xvfb-run at hand it is the suggestion; before it is installed, the bootstrap comes first.
    cases = [("with xvfb-run installed", True, "\n  xvfb-run scripts/run.sh"),
             ("before xvfb-run is installed", False,
              "\n  bash scripts/bootstrap.sh && xvfb-run scripts/run.sh")]
    for what, xvfb, wanted in cases:
        # A copy of the script alone: had it gone on, it would find no bootstrap and build nothing.
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "scripts"))
            shutil.copy(os.path.join(ROOT, "scripts", "run.sh"), os.path.join(root, "scripts"))
            tools = tool_folder(os.path.join(root, "bin"), ["bash", "dirname"])
            if xvfb:
                with open(os.path.join(tools, "xvfb-run"), "w") as stub:
                    stub.write("#!/bin/sh\nexit 0\n")
                os.chmod(os.path.join(tools, "xvfb-run"), 0o755)
            r = run([os.path.join(tools, "bash"), os.path.join(root, "scripts", "run.sh")],
                    environment(PATH=tools))
            if r.returncode == 0 or "needs a graphical session" not in r.stderr or wanted not in r.stderr:
                problems.append(f"run.sh without a session {what}: status {r.returncode}, "
                                f"stderr «{r.stderr.strip()}», wanted «{wanted.strip()}»")
            if os.path.exists(os.path.join(root, "build")):
                problems.append(f"run.sh without a session {what} went on to build")


def check_bootstrap(problems):
    """As a user other than root (nobody, when the tests run as root), with a PATH holding the tools
    the script uses but no sudo, and dpkg-query reporting two of the packages missing."""
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        tools = tool_folder(os.path.join(folder, "bin"), ["bash", "id", "grep", "env"])
        with open(os.path.join(tools, "dpkg-query"), "w") as stub:
            stub.write('#!/bin/bash\ncase "${!#}" in lame|sox) exit 1;; esac\nexec /usr/bin/dpkg-query "$@"\n')
        os.chmod(os.path.join(tools, "dpkg-query"), 0o755)
        script = os.path.join(folder, "bootstrap.sh")
        shutil.copy(os.path.join(ROOT, "scripts", "bootstrap.sh"), script)
        os.chmod(script, 0o755)
        argv = [os.path.join(tools, "bash"), script]
        if os.geteuid() == 0:
            argv = [shutil.which("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + argv
        r = run(argv, {"PATH": tools, "LANG": "C.UTF-8"})
        out = r.stdout + r.stderr
        if r.returncode == 0:
            problems.append("bootstrap without sudo ended with status 0")
        if "command not found" in out:
            problems.append(f"bootstrap without sudo shows the shell's error: «{out.strip()}»")
        for text in ("As root", "apt-get install", " lame", " sox"):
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
