#!/usr/bin/env python3
"""Follows the README's commands in a fresh clone, as a new user would, and checks what they make:
the Debian package installed into and removed from a scratch root (with its control fields, its
program's hardening and lintian), and the Windows zip (its content, and Droplet.exe from it started
under Wine).

    packaging_test.py SOURCE_DIR RESULTS_XML LINUX_FAKE_TOOLS WINDOWS_FAKE_TOOLS [ASSOCIATION_TESTS]

The clone is of the committed HEAD: changes not committed yet are not part of it. The fake adb and
aapt stand in for the real tools, so that no adb server is left running. Writes JUnit XML for the
test summary and exits non-zero when a check failed.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import xml.etree.ElementTree as ET
import zipfile

COMMAND_BOUND = 1200  # seconds for one README command (a cold build of both release builds)
WAIT_BOUND = 120      # seconds for a started program to call its tools


class Skip(Exception):
    pass


def run(args, **kwargs):
    """Runs a command; its output goes into the error when it fails."""
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace", **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{args} ended with {result.returncode}:\n{result.stdout[-4000:]}")
    return result.stdout


def wait_for(condition, bound, what):
    deadline = time.monotonic() + bound
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} did not happen within {bound} s")
        time.sleep(0.2)


def readme_commands(readme):
    """The README's shell lines that a new user runs, in order, without their comments."""
    commands = []
    in_block = False
    for line in readme.splitlines():
        if line.startswith("```"):
            in_block = not in_block
            continue
        if not in_block:
            continue
        command = re.sub(r"\s+#.*$", "", line).strip()
        if re.match(r"^(scripts/setup|scripts/run --screenshot|cmake --install|scripts/package)\b", command):
            commands.append(command)
    return commands


def check_keywords(entry):
    """The desktop entry's search words, in English and in Chinese."""
    words = {}
    for line in entry.splitlines():
        match = re.fullmatch(r"Keywords(\[[\w@.]+\])?=(.*)", line)
        if match:
            words[match.group(1) or ""] = match.group(2).split(";")
    assert {"Android", "APK"} <= set(words.get("", [])), f"no English keywords:\n{entry}"
    assert {"安装", "APK"} <= set(words.get("[zh_CN]", [])), f"no Chinese keywords:\n{entry}"
    assert all(w[-1] == "" for w in words.values()), f"a keyword list does not end with ';':\n{entry}"


def called(calls_file, first_argument):
    try:
        with open(calls_file, encoding="utf-8", errors="replace") as f:
            return any(line.split("\t")[0] == first_argument for line in f)
    except FileNotFoundError:
        return False


def stop(process):
    """Ends a program this test started, by its process id."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def starts_and_lists_devices(command, env, fake_dir, what):
    """Starts the program, waits until it has asked the fake adb for the devices while it still
    runs, and ends it."""
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: called(os.path.join(fake_dir, "adb.calls"), "devices"), WAIT_BOUND,
                 f"{what} listing the devices")
        assert program.poll() is None, f"{what} ended with {program.returncode}"
    finally:
        stop(program)


def scratch_dpkg(root):
    """dpkg working on an empty scratch root of its own (made here), as an unprivileged user."""
    for folder in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(root, "var", "lib", "dpkg", folder))
    open(os.path.join(root, "var", "lib", "dpkg", "status"), "w").close()
    return ["dpkg", f"--root={root}", "--log=/dev/null", "--force-not-root", "--force-depends",
            "--force-script-chrootless"]


class PackagingTest:
    def __init__(self, source, linux_fakes, windows_fakes):
        self.source = source
        self.linux_fakes = linux_fakes
        self.windows_fakes = windows_fakes
        self.work = tempfile.mkdtemp(prefix="droplet-packaging-")
        self.clone = os.path.join(self.work, "droplet")
        self.home = os.path.join(self.work, "home")
        self.fake_dir = os.path.join(self.work, "fake")
        os.makedirs(self.home)
        os.makedirs(self.fake_dir)
        self.env = dict(os.environ, HOME=self.home, DROPLET_FAKE_DIR=self.fake_dir,
                        PATH=linux_fakes + os.pathsep + os.environ.get("PATH", ""))
        self.version = None

    def packages(self):
        folder = os.path.join(self.clone, "build", "packages")
        found = {}
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            if name.endswith(".deb"):
                found["deb"] = os.path.join(folder, name)
            if name.endswith(".zip"):
                found["zip"] = os.path.join(folder, name)
        if set(found) != {"deb", "zip"}:
            raise AssertionError(f"scripts/package did not make both packages: {sorted(found.values())}")
        return found

    # ---- the checks, in order ----

    def test_readme_commands_work_from_a_fresh_clone(self):
        run(["git", "clone", "--quiet", self.source, self.clone])
        with open(os.path.join(self.clone, "README.md"), encoding="utf-8") as f:
            commands = readme_commands(f.read())
        for kind in ("scripts/setup", "scripts/run --screenshot", "cmake --install", "scripts/package"):
            assert any(c.startswith(kind) for c in commands), f"the README gives no '{kind}' command"
        for command in commands:
            run(["bash", "-c", command], cwd=self.clone, env=self.env, timeout=COMMAND_BOUND)

        shots = [c.split()[2] for c in commands if c.startswith("scripts/run --screenshot")]
        for shot in shots:
            path = os.path.expanduser(shot) if shot.startswith("~") else os.path.join(self.clone, shot)
            with open(path.replace(os.path.expanduser("~"), self.home, 1), "rb") as f:
                assert f.read(8) == b"\x89PNG\r\n\x1a\n", f"{shot} is no PNG"

        prefix = [c for c in commands if c.startswith("cmake --install")][0].split("--prefix", 1)[1].split()[0]
        prefix = prefix.replace("~", self.home, 1) if prefix.startswith("~") else os.path.join(self.clone, prefix)
        entry = os.path.join(prefix, "share", "applications", "droplet.desktop")
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        program = os.path.join(prefix, "bin", "droplet")
        assert os.access(program, os.X_OK), program
        assert f"Exec={program} %F" in text or f'Exec="{program}" %F' in text, text
        check_keywords(text)
        assert os.path.isfile(os.path.join(prefix, "share", "icons", "hicolor", "128x128", "apps", "droplet.png"))
        self.version = run([program, "--version"], env=self.env).strip().removeprefix("Droplet ").strip()
        assert re.fullmatch(r"\d+(\.\d+){1,3}", self.version), self.version

    def test_package_names_carry_the_version(self):
        found = self.packages()
        assert os.path.basename(found["deb"]) == f"droplet_{self.version}_amd64.deb", found["deb"]
        assert os.path.basename(found["zip"]) == f"Droplet-{self.version}-windows-x64.zip", found["zip"]

    def test_debian_control_fields(self):
        deb = self.packages()["deb"]
        fields = {}
        for line in run(["dpkg-deb", "-f", deb]).splitlines():
            if line and not line[0].isspace() and ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        assert fields.get("Package") == "droplet", fields
        assert fields.get("Version") == self.version, fields
        assert fields.get("Architecture") == "amd64", fields
        depends = [d.strip().split()[0] for d in fields.get("Depends", "").split(",")]
        for needed in ("adb", "aapt", "libqt6widgets6", "libqt6gui6", "libqt6core6"):
            assert any(d == needed or d.startswith(needed) for d in depends), f"{needed} not in {depends}"
        assert fields.get("Maintainer"), fields
        assert fields.get("Description", "").strip(), fields

    def test_debian_package_installs_runs_and_is_removed(self):
        deb = self.packages()["deb"]
        root = os.path.join(self.work, "root")
        dpkg = scratch_dpkg(root)
        run(dpkg + ["-i", deb])
        files = ["usr/bin/droplet", "usr/share/applications/droplet.desktop",
                 "usr/share/icons/hicolor/128x128/apps/droplet.png", "usr/share/doc/droplet/copyright",
                 "usr/share/doc/droplet/changelog.gz", "usr/share/man/man1/droplet.1.gz",
                 "usr/share/mime/packages/droplet-bundles.xml"]
        for name in files:
            assert os.path.isfile(os.path.join(root, name)), f"{name} not installed"
        with open(os.path.join(root, "usr/share/applications/droplet.desktop"), encoding="utf-8") as f:
            text = f.read()
        assert 'Exec="/usr/bin/droplet" %F' in text, text
        assert "application/x-xapk;" in text, text
        check_keywords(text)

        program = os.path.join(root, "usr/bin/droplet")
        assert run([program, "--version"]).strip() == f"Droplet {self.version}"
        # Started as the desktop starts it: it lists the devices with the adb it finds on PATH.
        fake = os.path.join(self.work, "fake-installed")
        os.makedirs(fake)
        env = dict(self.env, DROPLET_FAKE_DIR=fake, QT_QPA_PLATFORM="offscreen")
        starts_and_lists_devices([program], env, fake, "the installed droplet")

        run(dpkg + ["-r", "droplet"])
        for name in files:
            assert not os.path.exists(os.path.join(root, name)), f"{name} left after removal"

    def test_debian_program_is_hardened(self):
        unpacked = os.path.join(self.work, "unpacked")
        run(["dpkg-deb", "-x", self.packages()["deb"], unpacked])
        program = os.path.join(unpacked, "usr", "bin", "droplet")
        dynamic = run(["readelf", "--wide", "--dynamic", program])
        assert re.search(r"\(FLAGS\)\s+BIND_NOW", dynamic) or re.search(r"\(FLAGS_1\)\s+Flags:.*\bNOW\b", dynamic), \
            f"not linked with -z now:\n{dynamic}"
        segments = run(["readelf", "--wide", "--program-headers", program])
        assert re.search(r"^\s*GNU_RELRO\b", segments, re.M), f"no read-only relocations:\n{segments}"
        symbols = run(["readelf", "--wide", "--dyn-syms", program])
        fortified = sorted(set(re.findall(r"\b(__\w+_chk)\b", symbols)))
        assert fortified, "no fortified function (__*_chk) is called: built without _FORTIFY_SOURCE"

    def test_lintian_reports_no_error_and_no_missing_hardening(self):
        deb = self.packages()["deb"]
        # The hardening tags are of the informational kind, shown only with --display-info.
        result = subprocess.run(["lintian", "--fail-on", "error", "--display-info", "--no-tag-display-limit", deb],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        assert result.returncode == 0 and not errors, result.stdout
        unhardened = [line for line in result.stdout.splitlines() if " hardening-no-" in line]
        assert not unhardened, result.stdout

    def test_windows_zip_holds_the_program_and_the_instructions(self):
        archive = self.packages()["zip"]
        folder = f"Droplet-{self.version}-windows-x64/"
        with zipfile.ZipFile(archive) as z:
            files = sorted(i.filename for i in z.infolist() if not i.is_dir())
            assert files == sorted([folder + "Droplet.exe", folder + "使用说明.txt"]), files
            instructions = z.getinfo(folder + "使用说明.txt")
            assert instructions.flag_bits & 0x800, "the Chinese name is not marked as UTF-8"
            text = z.read(instructions)
            assert z.read(folder + "Droplet.exe")[:2] == b"MZ"
        assert text.startswith(b"\xef\xbb\xbf"), "no byte-order mark: Notepad would not read it as UTF-8"
        text = text.decode("utf-8")
        for mention in ("adb.exe", "AdbWinApi.dll", "AdbWinUsbApi.dll", "aapt.exe", "Platform-Tools", "Build-Tools",
                        "Droplet.exe 所在的文件夹"):
            assert mention in text, f"使用说明.txt does not mention {mention}"

    def test_droplet_exe_from_the_zip_starts_under_wine(self):
        if not os.path.isfile(os.path.join(self.windows_fakes, "adb.exe")):
            raise Skip("the Windows build's fake tools are not built")
        if not os.environ.get("DISPLAY"):
            raise Skip("no DISPLAY for Wine")
        unpacked = os.path.join(self.work, "zip")
        with zipfile.ZipFile(self.packages()["zip"]) as z:
            z.extractall(unpacked)
        program_dir = os.path.join(unpacked, f"Droplet-{self.version}-windows-x64")
        # As 使用说明.txt says: the tools beside Droplet.exe.
        for tool in ("adb.exe", "aapt.exe"):
            shutil.copy(os.path.join(self.windows_fakes, tool), program_dir)
        fake = os.path.join(self.work, "fake-windows")
        os.makedirs(fake)
        env = dict(os.environ, DROPLET_FAKE_DIR="Z:" + fake.replace("/", "\\"))
        starts_and_lists_devices([os.path.join(self.source, "scripts", "wine-run"),
                                  os.path.join(program_dir, "Droplet.exe")], env, fake, "Droplet.exe from the zip")

    def test_association_tests_pass_where_the_package_is_installed(self):
        """The association tests read only their own folders: with the package installed as
        apt installs it (its desktop entry in the system's mimeinfo.cache) and the machine's
        folders named by XDG_DATA_DIRS, they still pass."""
        if not self.association_tests:
            raise Skip("no association test program given")
        root = os.path.join(self.work, "installed-root")
        run(scratch_dpkg(root) + ["-i", self.packages()["deb"]])
        applications = os.path.join(root, "usr", "share", "applications")
        run(["update-desktop-database", applications])  # what the package's trigger does
        with open(os.path.join(applications, "mimeinfo.cache"), encoding="utf-8") as f:
            assert "application/vnd.android.package-archive=droplet.desktop;" in f.read()
        env = dict(os.environ, XDG_DATA_DIRS=os.path.join(root, "usr", "share"),
                   XDG_CONFIG_DIRS=os.path.join(root, "etc", "xdg"))
        env.pop("GTEST_OUTPUT", None)
        run([self.association_tests], env=env)


def main():
    source, results, linux_fakes, windows_fakes = sys.argv[1:5]
    test = PackagingTest(source, linux_fakes, windows_fakes)
    test.association_tests = sys.argv[5] if len(sys.argv) > 5 else None
    suite = ET.Element("testsuite", name="packaging")
    failed = 0
    broken = None  # once the README's commands fail, the later checks have nothing to check
    try:
        for name in [n for n in PackagingTest.__dict__ if n.startswith("test_")]:
            case = ET.SubElement(suite, "testcase", name=name, classname="packaging")
            started = time.monotonic()
            try:
                if broken:
                    raise AssertionError(f"not checked: {broken} failed")
                getattr(test, name)()
                print(f"[  PASSED  ] {name}")
            except Skip as why:
                ET.SubElement(case, "skipped", message=str(why))
                print(f"[ SKIPPED  ] {name}: {why}")
            except Exception as error:  # a failed check, or a command that could not run
                failed += 1
                ET.SubElement(case, "failure", message=str(error)[:2000]).text = traceback.format_exc()
                print(f"[  FAILED  ] {name}\n{error}")
                if name == "test_readme_commands_work_from_a_fresh_clone":
                    broken = name
            case.set("time", f"{time.monotonic() - started:.1f}")
    finally:
        shutil.rmtree(test.work, ignore_errors=True)
    root = ET.Element("testsuites")
    root.append(suite)
    ET.ElementTree(root).write(results, encoding="utf-8", xml_declaration=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
