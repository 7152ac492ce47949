#!/usr/bin/env python3
"""Follows the README's commands in a fresh clone, as a new user would, and checks what they make:
the Debian package installed into and removed from a scratch root (with its control fields, its
program's hardening and lintian), the Windows zip (its content, and Droplet.exe from it started
under Wine), and the Windows setup program in a scratch Wine prefix of its own (a silent install,
an upgrade over an older build, the installed Droplet.exe, a silent uninstall that leaves nothing
of ours).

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


def starts_and_lists_devices(command, env, fake_dir, what, close=None):
    """Starts the program, waits until it has asked the fake adb for the devices while it still
    runs, and ends it: by `close` where given (as a user closes it), else by a signal."""
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: called(os.path.join(fake_dir, "adb.calls"), "devices"), WAIT_BOUND,
                 f"{what} listing the devices")
        assert program.poll() is None, f"{what} ended with {program.returncode}"
        if close:
            close()
            program.wait(WAIT_BOUND)
    finally:
        stop(program)


def scratch_dpkg(root):
    """dpkg working on an empty scratch root of its own (made here), as an unprivileged user."""
    for folder in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(root, "var", "lib", "dpkg", folder))
    open(os.path.join(root, "var", "lib", "dpkg", "status"), "w").close()
    return ["dpkg", f"--root={root}", "--log=/dev/null", "--force-not-root", "--force-depends",
            "--force-script-chrootless"]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def parse_reg_export(text):
    """A `reg export` file as {key: {value name: data as written}}; key names are lower-cased, as
    the registry compares them."""
    keys = {}
    current = None
    lines = text.replace("\r\n", "\n").split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        while line.endswith("\\") and i + 1 < len(lines):  # a long value goes on in the next line
            i += 1
            line = line[:-1] + lines[i].strip()
        i += 1
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1].lower(), {})
        elif current is not None and "=" in line:
            name, data = line.split("=", 1) if line.startswith("@") else line[1:].split('"=', 1)
            current[name.lower()] = data
    return keys


class ScratchWine:
    """A Wine prefix of the test's own, with a home of its own (Wine links the user's desktop to the
    home's Desktop folder), booted once; stop() ends its wineserver and whatever still runs in it."""

    def __init__(self, source, work):
        self.wine_run = os.path.join(source, "scripts", "wine-run")
        self.prefix = os.path.join(work, "wineprefix")
        self.home = os.path.join(work, "wine-home")
        os.makedirs(os.path.join(self.home, "Desktop"))
        self.env = dict(os.environ, DROPLET_WINEPREFIX=self.prefix, HOME=self.home)
        self.env.pop("DROPLET_WINE_PASSTHROUGH", None)
        self.work = work

    def start(self):
        self.run("cmd", "/c", "exit")  # boots the prefix
        users = [u for u in os.listdir(os.path.join(self.prefix, "drive_c", "users")) if u != "Public"]
        assert len(users) == 1, users
        self.user = users[0]
        self.profile = os.path.join(self.prefix, "drive_c", "users", self.user)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=dict(self.env, WINEPREFIX=self.prefix))

    def wait_for_programs(self):
        """Waits until every program of the prefix has ended (those that one started and did not wait
        for too): its wineserver ends then."""
        subprocess.run(["wineserver", "-w"], env=dict(self.env, WINEPREFIX=self.prefix), timeout=COMMAND_BOUND,
                       check=True)

    def run(self, *args, env=None):
        """Runs a Windows program; its exit code and output."""
        result = subprocess.run([self.wine_run, *args], env=env or self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=COMMAND_BOUND)
        return result.returncode, result.stdout.decode("gbk", errors="replace")

    def user_files(self):
        """Every file below the user's profile, by path below it. Wine links the profile's folders to
        the home: of these, the desktop is followed."""
        found = set()
        for top, follow in ((self.profile, False), (os.path.join(self.profile, "Desktop"), True)):
            for folder, _, files in os.walk(top, followlinks=follow):
                for name in files:
                    found.add(os.path.relpath(os.path.join(folder, name), self.profile))
        return found

    def user_hive(self):
        exported = os.path.join(self.work, "hkcu.reg")
        status, output = self.run("reg", "export", "HKEY_CURRENT_USER", windows_path(exported), "/y")
        assert status == 0, output
        with open(exported, encoding="utf-16") as f:
            return parse_reg_export(f.read())

    def has_key(self, key):
        return self.run("reg", "query", key)[0] == 0


UNINSTALL_KEY = "hkey_current_user\\software\\microsoft\\windows\\currentversion\\uninstall"
OTHER_PROGID = "hkey_current_user\\software\\classes\\other.apkviewer\\shell\\open\\command"
APK_CLASS = "hkey_current_user\\software\\classes\\.apk"
VORNA_COMMAND = "hkey_current_user\\software\\classes\\vorna\\shell\\open\\command"


class PackagingTest:
    def __init__(self, source, linux_fakes, windows_fakes):
        self.source = source
        self.linux_fakes = linux_fakes
        self.windows_fakes = windows_fakes
        self.work = tempfile.mkdtemp(prefix="droplet-packaging-")
        self.clone = os.path.join(self.work, "droplet")
        self.home = os.path.join(self.work, "home")
        self.fake_dir = os.path.join(self.work, "fake")
        # A runtime folder of its own: a Droplet window open elsewhere for this user is never handed
        # the started program's files, nor ends it.
        self.runtime = os.path.join(self.work, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.fake_dir)
        os.makedirs(self.runtime, mode=0o700)
        self.env = dict(os.environ, HOME=self.home, DROPLET_FAKE_DIR=self.fake_dir, XDG_RUNTIME_DIR=self.runtime,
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
            if name.endswith("-setup.exe"):
                found["setup"] = os.path.join(folder, name)
        if set(found) != {"deb", "zip", "setup"}:
            raise AssertionError(f"scripts/package did not make the three packages: {sorted(found.values())}")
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
        assert os.path.basename(found["setup"]) == f"Droplet-{self.version}-setup.exe", found["setup"]
        # The setup program's own version resource names the version.
        with open(found["setup"], "rb") as f:
            head = f.read()
        assert head[:2] == b"MZ"
        for key in ("ProductVersion", "FileVersion"):  # the key, its NUL, padding to 4 bytes, the value
            entry = re.escape(key.encode("utf-16-le")) + b"(\0\0){1,2}" + re.escape((self.version + "\0").encode("utf-16-le"))
            assert re.search(entry, head), f"no {key} {self.version} in the setup program"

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
        for needed in ("adb", "libqt6widgets6", "libqt6gui6", "libqt6network6", "libqt6core6"):
            assert any(d == needed or d.startswith(needed) for d in depends), f"{needed} not in {depends}"
        # Droplet reads APKs itself: aapt is welcome, not needed.
        assert "aapt" not in depends, depends
        recommends = [d.strip().split()[0] for d in fields.get("Recommends", "").split(",")]
        assert "aapt" in recommends, recommends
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
        assert "\n" not in text.replace("\r\n", ""), "使用说明.txt has lines that do not end with CRLF"
        for mention in ("adb.exe", "AdbWinApi.dll", "AdbWinUsbApi.dll", "Platform-Tools", "不需要 aapt",
                        "Droplet.exe 所在的文件夹", "安装版", "绿色版", ".apks", ".xapk", ".apkm"):
            assert mention in text, f"使用说明.txt does not mention {mention}"
        # The device list follows the devices: nothing asks for a restart to see one.
        assert "重新启动" not in text, "使用说明.txt still asks for a restart"

    def test_droplet_exe_from_the_zip_starts_under_wine(self):
        if not os.path.isfile(os.path.join(self.windows_fakes, "adb.exe")):
            raise Skip("the Windows build's fake tools are not built")
        if not os.environ.get("DISPLAY"):
            raise Skip("no DISPLAY for Wine")
        unpacked = os.path.join(self.work, "zip")
        with zipfile.ZipFile(self.packages()["zip"]) as z:
            z.extractall(unpacked)
        program_dir = os.path.join(unpacked, f"Droplet-{self.version}-windows-x64")
        # As 使用说明.txt says: adb beside Droplet.exe, and no aapt.
        for tool in ("adb.exe",):
            shutil.copy(os.path.join(self.windows_fakes, tool), program_dir)
        fake = os.path.join(self.work, "fake-windows")
        os.makedirs(fake)
        env = dict(os.environ, DROPLET_FAKE_DIR="Z:" + fake.replace("/", "\\"))
        starts_and_lists_devices([os.path.join(self.source, "scripts", "wine-run"),
                                  os.path.join(program_dir, "Droplet.exe")], env, fake, "Droplet.exe from the zip")

    def older_setup(self):
        """The setup program of an older version, made from the same script and program."""
        older = os.path.join(self.work, "Droplet-0.9-setup.exe")
        run(["makensis", "-V2", "-INPUTCHARSET", "UTF8", "-DVERSION=0.9", "-DVERSION_NUMBERS=0.9.0.0",
             "-DPROGRAM=" + os.path.join(self.clone, "build", "windows-release", "app", "Droplet.exe"),
             "-DOUTFILE=" + older, os.path.join(self.clone, "res", "setup", "droplet.nsi")])
        return older

    def test_windows_setup_installs_upgrades_and_uninstalls_under_wine(self):
        if not os.path.isfile(os.path.join(self.windows_fakes, "adb.exe")):
            raise Skip("the Windows build's fake tools are not built")
        if not os.environ.get("DISPLAY"):
            raise Skip("no DISPLAY for Wine")
        setup = self.packages()["setup"]
        older = self.older_setup()
        wine = ScratchWine(self.source, self.work)
        wine.start()
        try:
            self.check_setup(wine, older, setup)
        finally:
            wine.stop()

    def check_setup(self, wine, older, setup):
        # Another program that opens APK files, there before Droplet.
        for args in (["add", OTHER_PROGID, "/ve", "/d", '"C:\\Other\\viewer.exe" "%1"', "/f"],
                     ["add", APK_CLASS + "\\OpenWithProgids", "/v", "Other.apkviewer", "/d", "", "/f"]):
            status, output = wine.run("reg", *args)
            assert status == 0, f"reg {args} ended with {status}: {output}"
        files_before = wine.user_files()
        hive_before = wine.user_hive()
        folder = "AppData\\Local\\Programs\\Droplet".replace("\\", os.sep)
        installed = {os.path.join(folder, name) for name in ("Droplet.exe", "使用说明.txt", "uninstall.exe")}
        start_menu = os.path.join("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs", "Droplet.lnk")
        desktop = os.path.join("Desktop", "Droplet.lnk")
        location = f"C:\\users\\{wine.user}\\AppData\\Local\\Programs\\Droplet"
        program = location + "\\Droplet.exe"

        # The older version, silently, with a desktop shortcut and without the association.
        status, output = wine.run(older, "/S", "/DESKTOP=1", "/ASSOCIATE=0")
        assert status == 0, f"the older setup program ended with {status}: {output}"
        assert wine.user_files() - files_before == installed | {start_menu, desktop}, \
            sorted(wine.user_files() - files_before)
        hive = wine.user_hive()
        entry = hive.get(UNINSTALL_KEY + "\\droplet", {})
        assert entry.get("displayversion") == '"0.9"', entry
        assert "vorna" not in str(hive).lower(), "the association was written although not asked for"

        # The user's own tools beside Droplet.exe, as 使用说明.txt says.
        user_tools = {os.path.join(folder, tool) for tool in ("adb.exe", "aapt.exe")}
        for tool in user_tools:
            shutil.copy(os.path.join(self.windows_fakes, os.path.basename(tool)), os.path.join(wine.profile, tool))

        # The upgrade, silently with the defaults: in place, one entry, the association asked for.
        status, output = wine.run(setup, "/S")
        assert status == 0, f"the setup program ended with {status}: {output}"
        assert wine.user_files() - files_before == installed | user_tools | {start_menu, desktop}, \
            sorted(wine.user_files() - files_before)
        hive = wine.user_hive()
        entries = [k for k in hive if k.startswith(UNINSTALL_KEY + "\\") and "droplet" in str(hive[k]).lower()]
        assert entries == [UNINSTALL_KEY + "\\droplet"], entries
        entry = hive[UNINSTALL_KEY + "\\droplet"]
        quoted = lambda text: '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
        expected = {
            "displayname": quoted("Droplet"), "displayversion": quoted(self.version), "publisher": quoted("Droplet"),
            "installlocation": quoted(location), "displayicon": quoted(f'"{program}",0'),
            "uninstallstring": quoted(f'"{location}\\uninstall.exe"'),
            "quietuninstallstring": quoted(f'"{location}\\uninstall.exe" /S'),
            "nomodify": "dword:00000001", "norepair": "dword:00000001",
        }
        for name, value in expected.items():
            assert entry.get(name) == value, f"{name}: {entry.get(name)} (expected {value})"
        assert int(entry.get("estimatedsize", "dword:0").split(":")[1], 16) > 100, entry
        assert hive.get(VORNA_COMMAND, {}).get("@") == quoted(f'"{program}" "%1"'), hive.get(VORNA_COMMAND)
        assert hive.get(APK_CLASS, {}).get("@") == quoted("VORNA"), hive.get(APK_CLASS)
        assert hive[OTHER_PROGID] == hive_before[OTHER_PROGID]

        # The installed Droplet.exe starts and lists the devices with the adb beside it.
        fake = os.path.join(self.work, "fake-setup")
        os.makedirs(fake)
        # Closed as a user closes it, so that it removes its temporary folder as it does then.
        starts_and_lists_devices([wine.wine_run, program], dict(wine.env, DROPLET_FAKE_DIR=windows_path(fake)),
                                 fake, "the installed Droplet.exe", close=lambda: wine.run("taskkill", "/im", "Droplet.exe"))

        # The uninstaller that the entry names copies itself into the temporary folder, starts the
        # copy and ends; the copy uninstalls, and as it ends asks for itself to be deleted at the next
        # start of Windows. The uninstall is over when the copy has ended: when every program of the
        # prefix has (wait_for_programs). Then a restart of the prefix deletes the copy.
        status, output = wine.run(location + "\\uninstall.exe", "/S")
        assert status == 0, f"the uninstaller ended with {status}: {output}"
        wine.wait_for_programs()
        wine.run("wineboot", "-r")
        files_after = wine.user_files()
        # The user's tools stay; nothing else of the install is left.
        assert files_after - files_before == user_tools, \
            f"left or changed by the uninstall: {sorted((files_after - files_before) ^ user_tools)}"
        assert files_before <= files_after, sorted(files_before - files_after)

        hive_after = wine.user_hive()
        ours = [k for k, values in hive_after.items() if re.search("droplet|vorna", k + str(values), re.I)]
        assert not ours, f"keys of ours left: {ours}"
        assert hive_after[OTHER_PROGID] == hive_before[OTHER_PROGID]
        assert hive_after[APK_CLASS + "\\openwithprogids"] == hive_before[APK_CLASS + "\\openwithprogids"]
        assert hive_after.get(APK_CLASS) == hive_before.get(APK_CLASS), hive_after.get(APK_CLASS)
        # What may be new: Wine's own settings, and keys that every Windows has (a new prefix lacks
        # them), left empty.
        every_windows = {UNINSTALL_KEY, "hkey_current_user\\software\\microsoft\\windows\\currentversion\\explorer\\fileexts"}
        added = sorted(k for k in set(hive_after) - set(hive_before)
                       if not k.startswith("hkey_current_user\\software\\wine\\") and
                       not (k in every_windows and not hive_after[k] and
                            not any(other.startswith(k + "\\") for other in hive_after)))
        assert not added, f"keys added and not removed: {added}"
        assert not wine.has_key("HKLM\\Software\\Classes\\.apk"), "the machine-wide .apk key was left"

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
