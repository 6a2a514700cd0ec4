#!/usr/bin/env python3
"""Measures ombrix, a bare terminal window and its peers side by side, interleaved, and prints one table.

    benchmarks/peers/peers.py [-n RUNS] [--ombrix PATH] [--modes gl,cairo,default] [--size WxH]
                              [--programs ombrix,bare,Console,GNOME Terminal,Ptyxis] [--cat-mb MB]
                              [--keys N] [--latency-check]

Each run measures every program (A, B, C, A, B, C ...) in each renderer mode: "gl" and "cairo"
set GSK_RENDERER for all, "default" leaves each program to its own choice. The peers are GNOME
Console (kgx), GNOME Terminal and, where the system has it (Debian 13), Ptyxis; "bare" is the
stack's floor: a libadwaita window holding one VTE terminal dressed like ombrix's (bare.c).
Everything runs on a private Xvfb display and D-Bus session with a private HOME and XDG
directories. The command in the terminal is a small probe (probe.c) that stamps when it starts,
when it gets SIGWINCH and around writing a fixed 50 MB file (for which the terminal's and the X
server's CPU seconds are taken too); window maps are watched on the X server (xwatch.c).
Typing latency is a second launch of each program with `bash --norc` and the cursor not
blinking: keylat.c sends keys with XTest and takes the first XDamage of the window after each.
--latency-check runs only that row for ombrix with bash and with a shell that echoes 30 ms
late (slowecho.c): the median must move by about 30 ms. The helpers are compiled on the fly.
This is a benchmark: it prints figures and asserts nothing.
"""

import argparse
import os
import queue
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
CAT_BYTES = 50 * 1000 * 1000  # --cat-mb changes it for quick trials
EXTRA_TABS = 9
IDLE_SECONDS = 10.0
CLK_TCK = os.sysconf("SC_CLK_TCK")


def now_ns():
    return time.clock_gettime_ns(time.CLOCK_REALTIME)


def load_average():
    return Path("/proc/loadavg").read_text().split()[:3]


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def memory_mib(pid):
    """RSS and PSS in MiB from smaps_rollup."""
    values = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[0] in ("Rss:", "Pss:"):
            values[parts[0][:-1]] = int(parts[1]) / 1024
    return values.get("Rss"), values.get("Pss")


def ensure_packages():
    """The peers and what the helpers are built with, installed when missing."""
    wanted = {"gnome-console": shutil.which("kgx"),
              "gnome-terminal": shutil.which("gnome-terminal"),
              "libxtst-dev": Path("/usr/include/X11/extensions/XTest.h").exists(),
              "libxdamage-dev": Path("/usr/include/X11/extensions/Xdamage.h").exists(),
              "xdotool": shutil.which("xdotool")}
    # Ptyxis where the archive has it (Debian 13 on).
    if not shutil.which("ptyxis") and subprocess.run(
            ["apt-cache", "show", "ptyxis"], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0:
        wanted["ptyxis"] = False
    missing = [package for package, present in wanted.items() if not present]
    if not missing:
        return
    command = ["apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y",
               "--no-install-recommends"] + missing
    if os.geteuid() != 0:
        command.insert(0, "sudo")
    print(f"installing {' '.join(missing)} ...", flush=True)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def build_helpers(work):
    """Compiles the X helper and the probe; the probe's log and file paths are built in."""
    log = work / "probe.log"
    cat_file = work / "cat.txt"
    subprocess.run(["cc", "-O2", "-o", work / "xwatch", HERE / "xwatch.c", "-lX11"], check=True)
    subprocess.run(["cc", "-O2", "-o", work / "keylat", HERE / "keylat.c", "-lX11", "-lXdamage",
                    "-lXtst"], check=True)
    subprocess.run(["cc", "-O2", "-o", work / "slowecho", HERE / "slowecho.c"], check=True)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "libadwaita-1",
                            "vte-2.91-gtk4"], capture_output=True, text=True, check=True)
    subprocess.run(["cc", "-O2", "-o", work / "bare", HERE / "bare.c"] + flags.stdout.split(),
                   check=True)
    # The typing row's shells, as single commands every program can run.
    for name, line in (("typing-shell", "exec bash --norc --noprofile"),
                       ("slow-shell", f"exec {work / 'slowecho'} 30")):
        script = work / name
        script.write_text(f"#!/bin/sh\nPS1='$ ' {line}\n")
        script.chmod(0o755)
    subprocess.run(["cc", "-O2", f'-DPROBE_LOG="{log}"', f'-DCAT_FILE="{cat_file}"',
                    "-o", work / "probe", HERE / "probe.c"], check=True)
    # Fixed content: numbered 80-column lines of shifting printable text.
    alphabet = "".join(chr(c) for c in range(33, 127))
    with open(cat_file, "w") as out:
        written, number = 0, 0
        while written < CAT_BYTES:
            shift = number % len(alphabet)
            line = f"{number:08d} " + (alphabet[shift:] + alphabet[:shift])[:71] + "\n"
            line = line[:CAT_BYTES - written]
            out.write(line)
            written += len(line)
            number += 1
    return log


class Lines:
    """Collects a process's output lines on a thread."""

    def __init__(self, stream):
        self.queue = queue.Queue()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            self.queue.put(line.strip())

    def next(self, timeout):
        try:
            return self.queue.get(timeout=timeout)
        except queue.Empty:
            return None


class ProbeLog:
    """Reads the probe log incrementally."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.events = []

    def poll(self):
        if self.path.exists():
            with open(self.path) as f:
                f.seek(self.offset)
                data = f.read()
            complete = data[:data.rfind("\n") + 1]
            self.offset += len(complete)
            for line in complete.splitlines():
                event, pid, stamp = line.split()
                self.events.append((event, int(pid), int(stamp)))

    def wait(self, event, after_ns, timeout, pid=None):
        deadline = time.monotonic() + timeout
        while True:
            self.poll()
            for e, p, t in self.events:
                if e == event and t >= after_ns and (pid is None or p == pid):
                    return p, t
            if time.monotonic() > deadline:
                return None
            time.sleep(0.002)


def write_settings(home, text):
    """The private HOME's GSettings, as the keyfile backend reads them."""
    settings = home / ".config" / "glib-2.0" / "settings"
    settings.mkdir(parents=True, exist_ok=True)
    (settings / "keyfile").write_text(text)


class Program:
    has_tabs = True

    def __init__(self, name, binary):
        self.name = name
        self.binary = binary

    def launch_command(self, command):
        return [str(self.binary), "-e", str(command)]

    def before_launch(self, env):
        """Anything the program needs from the session before it starts."""

    def prepare_home(self, home, command, size, blinking):
        """Settings in the private HOME: new tabs run `command`; the cursor blinks or not."""
        gtk = "[Settings]\n" + ("" if blinking else "gtk-cursor-blink=false\n")
        for version in ("gtk-3.0", "gtk-4.0"):
            (home / ".config" / version).mkdir(parents=True, exist_ok=True)
            (home / ".config" / version / "settings.ini").write_text(gtk)


class Ombrix(Program):
    def __init__(self, binary):
        super().__init__("ombrix", binary)

    def prepare_home(self, home, command, size, blinking):
        super().prepare_home(home, command, size, blinking)
        # -e stores the command as the configured shell, which new tabs run too; having it
        # there from the start keeps builds whose -e does less comparable.
        config = home / ".config" / "ombrix"
        config.mkdir(parents=True, exist_ok=True)
        text = f'[general]\nshell = "{command}"\n'
        if not blinking:
            text += '[appearance]\ncursor_blink = "off"\n'
        if size:
            text += f"[window]\nwidth = {size[0]}\nheight = {size[1]}\n"
        (config / "config.toml").write_text(text)


class Bare(Program):
    """The floor: one VTE terminal in a libadwaita window, nothing around it (bare.c)."""

    has_tabs = False

    def __init__(self, binary):
        super().__init__("bare", binary)


class Console(Program):
    def __init__(self):
        super().__init__("Console", shutil.which("kgx") or "kgx")

    def prepare_home(self, home, command, size, blinking):
        super().prepare_home(home, command, size, blinking)
        # New tabs run the configured shell; -e covers only the first one.
        text = f"[org/gnome/Console]\nshell=['{command}']\n"
        if size:
            text += f"restore-window-size=true\nlast-window-size=({size[0]}, {size[1]})\n"
        if not blinking:
            text += "[org/gnome/desktop/interface]\ncursor-blink=false\n"
        write_settings(home, text)


class GnomeTerminal(Program):
    """GNOME Terminal: its windows belong to gnome-terminal-server, started over D-Bus."""

    PROFILE = "org/gnome/terminal/legacy/profiles:/:b1dcc9dd-5262-4d8d-a863-c897e6d979b9"

    def __init__(self):
        super().__init__("GNOME Terminal", shutil.which("gnome-terminal") or "gnome-terminal")

    def launch_command(self, command):
        return [str(self.binary), "--", str(command)]

    def before_launch(self, env):
        # The server is started by the session bus, with the bus's environment: it gets the
        # private HOME and settings from there.
        names = ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                 "XDG_RUNTIME_DIR", "GSETTINGS_BACKEND", "GSK_RENDERER", "GDK_BACKEND",
                 "NO_AT_BRIDGE", "GTK_A11Y", "LANG")
        subprocess.run(["dbus-update-activation-environment"]
                       + [f"{n}={env.get(n, '')}" for n in names], env=env, check=True)

    def prepare_home(self, home, command, size, blinking):
        super().prepare_home(home, command, size, blinking)
        text = (f"[{self.PROFILE}]\nuse-custom-command=true\ncustom-command='{command}'\n"
                f"cursor-blink-mode='{'system' if blinking else 'off'}'\n")
        if size:
            text += "use-theme-colors=true\n"
        text += "[org/gnome/terminal/legacy]\ndefault-show-menubar=false\n"
        write_settings(home, text)


class Ptyxis(Program):
    """Ptyxis (Debian 13). Its profiles live under their UUID; the benchmark names its own."""

    PROFILE = "ombrix-benchmark"

    def __init__(self):
        super().__init__("Ptyxis", shutil.which("ptyxis") or "ptyxis")

    def launch_command(self, command):
        return [str(self.binary), "--new-window", "-x", str(command)]

    def prepare_home(self, home, command, size, blinking):
        super().prepare_home(home, command, size, blinking)
        text = ("[org/gnome/Ptyxis]\nrestore-session=false\nrestore-window-size=false\n"
                f"default-profile-uuid='{self.PROFILE}'\nprofile-uuids=['{self.PROFILE}']\n"
                f"cursor-blink-mode='{'system' if blinking else 'off'}'\n"
                f"[org/gnome/Ptyxis/Profiles/{self.PROFILE}]\n"
                f"use-custom-command=true\ncustom-command='{command}'\n")
        write_settings(home, text)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def xserver_pid():
    """The private Xvfb's process, from its display's lock file."""
    display = os.environ["DISPLAY"].lstrip(":").split(".")[0]
    return int(Path(f"/tmp/.X{display}-lock").read_text().strip())


def private_home(program, mode, work, command, size, blinking):
    """A fresh HOME with the program's settings, and the environment that uses it."""
    home = Path(tempfile.mkdtemp(prefix=f"{program.name.replace(' ', '-')}-{mode}-", dir=work))
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700)
    program.prepare_home(home, command, size, blinking)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("GSK_", "GDK_DEBUG"))}
    env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
               XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
               XDG_STATE_HOME=str(home / ".local/state"), XDG_RUNTIME_DIR=str(runtime),
               LANG="C.UTF-8", GDK_BACKEND="x11", NO_AT_BRIDGE="1", GTK_A11Y="none",
               GTK_USE_PORTAL="0", GSETTINGS_BACKEND="keyfile")
    if mode != "default":
        env["GSK_RENDERER"] = mode
    return home, env


def window_pid(window, fallback):
    """The process that owns a window (GNOME Terminal's windows are its server's)."""
    found = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True)
    return int(found.stdout) if found.returncode == 0 and found.stdout.strip() else fallback


def end_process(pid):
    try:
        os.kill(pid, signal.SIGTERM)
        for _ in range(50):
            os.kill(pid, 0)
            time.sleep(0.1)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def latency_round(program, mode, work, command, keys, seed):
    """Typing latency in one launch: {typing_median_ms, typing_p95_ms}, from `keys` keys."""
    home, env = private_home(program, mode, work, command, None, blinking=False)
    mapper = subprocess.Popen([work / "xwatch", "maps"], stdout=subprocess.PIPE, text=True)
    maps = Lines(mapper.stdout)
    maps.next(5)  # "ready"
    program.before_launch(env)
    app = subprocess.Popen(program.launch_command(command), env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    owner = None
    try:
        mapped = maps.next(30)
        if mapped is None:
            print(f"  {program.name}/{mode}: no window for the typing row", file=sys.stderr)
            return {}
        window = mapped.split()[1]
        owner = window_pid(window, app.pid)
        time.sleep(2.0)
        subprocess.run([work / "xwatch", "focus", window])
        time.sleep(0.5)
        typed = subprocess.run([work / "keylat", window, str(keys), str(seed)],
                               capture_output=True, text=True)
        latencies = sorted(float(x) for x in typed.stdout.split() if float(x) >= 0)
        if len(latencies) < keys * 0.9:
            print(f"  {program.name}/{mode}: only {len(latencies)} of {keys} keys drawn",
                  file=sys.stderr)
        if not latencies:
            return {}
        return {"typing_median_ms": statistics.median(latencies),
                "typing_p95_ms": latencies[min(len(latencies) - 1,
                                               int(round(0.95 * len(latencies))) - 1)]}
    finally:
        stop(app)
        stop(mapper)
        if owner is not None and owner != app.pid:
            end_process(owner)
        shutil.rmtree(home, ignore_errors=True)


def measure_round(program, mode, work, log, size):
    """One launch of one program in one mode; returns {metric: value}."""
    probe = work / "probe"
    home, env = private_home(program, mode, work, probe, size, blinking=True)
    result = {}
    owner = None
    plog = ProbeLog(log)
    plog.poll()
    mapper = subprocess.Popen([work / "xwatch", "maps"], stdout=subprocess.PIPE, text=True)
    maps = Lines(mapper.stdout)
    maps.next(5)  # "ready"
    processes = [mapper]
    try:
        program.before_launch(env)
        start = now_ns()
        app = subprocess.Popen(program.launch_command(probe), env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        processes.append(app)
        started = plog.wait("start", start, 30)
        mapped = maps.next(30)
        if started is None or mapped is None:
            print(f"  {program.name}/{mode}: no start or no window", file=sys.stderr)
            return result
        result["first_command_ms"] = (started[1] - start) / 1e6
        map_ns, window = mapped.split()
        result["window_mapped_ms"] = (int(map_ns) - start) / 1e6
        window = window.strip()
        owner = window_pid(window, app.pid)

        # Idle: the window is up, has the keyboard (so the cursor blinks) and nothing happens.
        time.sleep(1.5)
        subprocess.run([work / "xwatch", "focus", window])
        time.sleep(0.5)
        cpu0 = cpu_seconds(owner)
        time.sleep(IDLE_SECONDS)
        result["idle_cpu_pct"] = (cpu_seconds(owner) - cpu0) / IDLE_SECONDS * 100
        result["rss1_mib"], result["pss1_mib"] = memory_mib(owner)

        # New tabs, each running the probe.
        tab_times = []
        last_probe = started[0]
        for _ in range(EXTRA_TABS if program.has_tabs else 0):
            subprocess.run([work / "xwatch", "focus", window])
            t0 = now_ns()
            subprocess.run(["xdotool", "key", "ctrl+shift+t"])
            tab = plog.wait("start", t0, 15)
            if tab is None:
                break
            tab_times.append((tab[1] - t0) / 1e6)
            last_probe = tab[0]
            time.sleep(0.3)
        if tab_times:
            result["new_tab_ms"] = statistics.median(tab_times)
        if len(tab_times) == EXTRA_TABS:
            time.sleep(2.0)
            result["rss10_mib"], result["pss10_mib"] = memory_mib(owner)
            result["rss_per_tab_mib"] = (result["rss10_mib"] - result["rss1_mib"]) / EXTRA_TABS

        # cat of the fixed file in the visible tab.
        time.sleep(0.5)
        cpu0 = cpu_seconds(owner)
        server0 = cpu_seconds(xserver_pid())
        t0 = now_ns()
        os.kill(last_probe, signal.SIGUSR1)
        go = plog.wait("catgo", t0, 10, last_probe)
        done = plog.wait("catdone", t0, 300, last_probe)
        if go and done:
            result["cat_mb_s"] = CAT_BYTES / 1e6 / ((done[1] - go[1]) / 1e9)
            result["cat_cpu_s"] = cpu_seconds(owner) - cpu0
            result["cat_server_cpu_s"] = cpu_seconds(xserver_pid()) - server0

        # Resize storm: how late the program in the terminal learns of a resize.
        time.sleep(0.5)
        storm = subprocess.run([work / "xwatch", "resize", window, "60", "25"],
                               capture_output=True, text=True)
        requests = [int(x) for x in storm.stdout.split()]
        # Sizes a later request replaced before it was handled may never reach the terminal;
        # the last request always does, so every request is followed by some SIGWINCH.
        settled = now_ns() + 5 * 10**9
        while now_ns() < settled:
            plog.poll()
            if requests and any(e == "winch" and p == last_probe and t >= requests[-1]
                                for e, p, t in plog.events):
                break
            time.sleep(0.05)
        winches = sorted(t for e, p, t in plog.events
                         if e == "winch" and p == last_probe and requests and t >= requests[0])
        lateness = []
        for r in requests:
            after = [w for w in winches if w >= r]
            lateness.append(((after[0] if after else settled) - r) / 1e6)
        if lateness:
            result["resize_late_ms"] = max(lateness)

        # A second launch while this instance runs.
        time.sleep(0.5)
        start = now_ns()
        second = subprocess.Popen(program.launch_command(probe), env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(second)
        mapped = maps.next(30)
        if mapped is not None:
            result["second_mapped_ms"] = (int(mapped.split()[0]) - start) / 1e6
        plog.wait("start", start, 10)
        try:
            second.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        return result
    finally:
        for process in reversed(processes):
            stop(process)
        if owner is not None and owner != app.pid:
            end_process(owner)
        # The probes end with their terminals (SIGHUP); any left over were started here.
        plog.poll()
        for pid in {p for _, p, _ in plog.events}:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(home, ignore_errors=True)


PEERS = ("Console", "GNOME Terminal", "Ptyxis")
LOWER, HIGHER = "lower", "higher"


def bare_and_peer_goal(bare_ratio, peer_ratio, better):
    """A goal against the bare window (ombrix / bare) and against the best peer."""
    sign = "≤" if better == LOWER else "≥"
    text = f"{sign} {bare_ratio} bare, {sign} {peer_ratio} peer"

    def check(c):
        results = []
        if c["bare"] is not None:
            results.append(c["a"] <= bare_ratio * c["bare"] if better == LOWER
                           else c["a"] >= bare_ratio * c["bare"])
        if c["peer"] is not None:
            results.append(c["a"] <= peer_ratio * c["peer"] if better == LOWER
                           else c["a"] >= peer_ratio * c["peer"])
        return all(results) if results else None
    return text, check


def peer_goal(ratio, better=LOWER):
    sign = "≤" if better == LOWER else "≥"

    def check(c):
        if c["peer"] is None:
            return None
        return c["a"] <= ratio * c["peer"] if better == LOWER else c["a"] >= ratio * c["peer"]
    return f"{sign} {ratio} peer", check


def rss_goal(mode):
    """Memory: at most 10 MiB over the bare window, and a share of the best peer's."""
    ratio = 0.9 if mode == "gl" else 0.6

    def check(c):
        results = []
        if c["bare"] is not None:
            results.append(c["a"] <= c["bare"] + 10)
        if c["peer"] is not None:
            results.append(c["a"] <= ratio * c["peer"])
        return all(results) if results else None
    return f"≤ bare + 10 MiB, ≤ {ratio} peer", check


def absolute_goal(limit):
    return f"≤ {limit} MiB", lambda c: c["a"] <= limit


# (key, label, which way is better, goal for a mode: (text, check of a context) or None)
ROWS = [
    ("typing_median_ms", "typing latency, median, ms", LOWER,
     lambda mode: bare_and_peer_goal(1.05, 0.8, LOWER)),
    ("typing_p95_ms", "typing latency, 95th percentile, ms", LOWER,
     lambda mode: bare_and_peer_goal(1.05, 0.8, LOWER)),
    ("first_command_ms", "launch → first command running, ms", LOWER,
     lambda mode: peer_goal(0.8)),
    ("window_mapped_ms", "launch → window mapped, ms", LOWER, lambda mode: peer_goal(0.8)),
    ("second_mapped_ms", "second launch → window mapped, ms", LOWER, None),
    ("new_tab_ms", "new tab → its command running, ms", LOWER, None),
    ("rss1_mib", "RSS with 1 tab, MiB", LOWER, rss_goal),
    ("pss1_mib", "PSS with 1 tab, MiB", LOWER, None),
    ("rss10_mib", "RSS with 10 tabs, MiB", LOWER, None),
    ("pss10_mib", "PSS with 10 tabs, MiB", LOWER, None),
    ("rss_per_tab_mib", "RSS added per extra tab, MiB", LOWER, lambda mode: absolute_goal(0.3)),
    ("idle_cpu_pct", "idle CPU over 10 s, % of a core", LOWER, lambda mode: peer_goal(0.8)),
    ("cat_mb_s", "`cat` of the file, MB/s", HIGHER,
     lambda mode: bare_and_peer_goal(0.95, 1.1, HIGHER)),
    ("cat_cpu_s", "`cat` of the file, terminal CPU s", LOWER, None),
    ("cat_server_cpu_s", "`cat` of the file, X server CPU s", LOWER, None),
    ("resize_late_ms", "worst lateness in a resize storm, ms", LOWER, None),
]


def summary(values):
    if not values:
        return "n/a", None
    median = statistics.median(values)
    fmt = (lambda v: f"{v:.0f}") if median >= 100 else (lambda v: f"{v:.2f}")
    if len(values) == 1:
        return fmt(median), median
    return f"{fmt(median)} ({fmt(min(values))}–{fmt(max(values))})", median


def print_table(results, modes, runs, names):
    """One column per program; ratios of ombrix to the bare window and to the best peer."""
    peers = [n for n in names if n in PEERS]
    print("\n| metric | renderer | " + " | ".join(f"{n} median (min–max)" for n in names)
          + " | ombrix / bare | ombrix / best peer | goal | met |")
    print("|---|---|" + "---|" * len(names) + "---|---|---|---|")
    for key, label, better, goal_for in ROWS:
        for mode in modes:
            texts, medians = [], {}
            for name in names:
                text, median = summary([r[key] for r in results[(name, mode)] if key in r])
                texts.append(text)
                medians[name] = median
            a = medians.get("ombrix")
            bare = medians.get("bare")
            peer_values = [medians[p] for p in peers if medians.get(p) is not None]
            peer = (min(peer_values) if better == LOWER else max(peer_values)) \
                if peer_values else None
            bare_ratio = f"{a / bare:.2f}" if a is not None and bare else "—"
            peer_ratio = f"{a / peer:.2f}" if a is not None and peer else "—"
            goal_text, met = "—", ""
            if goal_for is not None and a is not None:
                goal_text, check = goal_for(mode)
                verdict = check({"a": a, "bare": bare, "peer": peer})
                met = "" if verdict is None else ("yes" if verdict else "no")
            print(f"| {label} | {mode} | " + " | ".join(texts)
                  + f" | {bare_ratio} | {peer_ratio} | {goal_text} | {met} |")
    print(f"\nmedians of {runs} run(s); best peer = the best of {', '.join(peers) or 'none'} in "
          f"each row; file written by cat: {CAT_BYTES / 1e6:g} MB")


def latency_check(work, ombrix, modes, keys, runs):
    """The typing row measures what it claims: echoing 30 ms late moves the median by 30 ms."""
    print("\n| renderer | run | bash median, ms | 30 ms late echo median, ms | difference, ms |")
    print("|---|---|---|---|---|")
    for mode in modes:
        for run in range(runs):
            plain = latency_round(ombrix, mode, work, work / "typing-shell", keys, run + 1)
            slow = latency_round(ombrix, mode, work, work / "slow-shell", keys, run + 1)
            if "typing_median_ms" in plain and "typing_median_ms" in slow:
                a, b = plain["typing_median_ms"], slow["typing_median_ms"]
                print(f"| {mode} | {run + 1} | {a:.2f} | {b:.2f} | {b - a:.2f} |", flush=True)


def worker(args):
    work = Path(args.work)
    log = work / "probe.log"
    global CAT_BYTES
    CAT_BYTES = int(args.cat_mb * 1000 * 1000)
    ombrix = Ombrix(Path(args.ombrix).resolve())
    everyone = [ombrix, Bare(work / "bare"), Console(), GnomeTerminal(), Ptyxis()]
    wanted = args.programs.split(",")
    programs = [p for p in everyone if p.name in wanted]
    size = tuple(int(x) for x in args.size.split("x")) if args.size else None
    modes = args.modes.split(",")
    if args.latency_check:
        latency_check(work, ombrix, modes, args.keys, args.runs)
        return
    results = {(p.name, m): [] for p in programs for m in modes}
    for run in range(args.runs):
        for mode in modes:
            for program in programs:
                r = measure_round(program, mode, work, log, size)
                r.update(latency_round(program, mode, work, work / "typing-shell", args.keys,
                                       run + 1))
                results[(program.name, mode)].append(r)
                print(f"run {run + 1} {mode:7} {program.name:14} "
                      + " ".join(f"{k}={v:.1f}" for k, v in r.items()), flush=True)
    print_table(results, modes, args.runs, [p.name for p in programs])


def main():
    global CAT_BYTES
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", "--runs", type=int, default=5)
    parser.add_argument("--ombrix", default=str(REPO / "build-release" / "ombrix"))
    parser.add_argument("--modes", default="default,cairo")
    parser.add_argument("--size", help="WxH for both windows (default: each its own)")
    parser.add_argument("--programs", help="which of ombrix,bare,Console,GNOME Terminal,Ptyxis "
                        "to measure (default: all that are installed)")
    parser.add_argument("--keys", type=int, default=150, help="keys typed per typing row")
    parser.add_argument("--latency-check", action="store_true",
                        help="only the typing row's check: bash against a 30 ms late echo")
    parser.add_argument("--cat-mb", type=float, default=50.0,
                        help="size of the file written to the terminal, MB")
    parser.add_argument("--worker", help=argparse.SUPPRESS)
    parser.add_argument("--work", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.worker:
        worker(args)
        return

    # A terminated run still takes its display down (the finally clauses below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    ensure_packages()
    if args.programs is None:
        args.programs = "ombrix,bare,Console,GNOME Terminal" + (
            ",Ptyxis" if shutil.which("ptyxis") else "")
    if not Path(args.ombrix).exists():
        subprocess.run(["meson", "setup", REPO / "build-release", "--buildtype=release",
                        "-Dtests=false"], check=True)
        subprocess.run(["ninja", "-C", REPO / "build-release", "ombrix"], check=True)
    work = Path(tempfile.mkdtemp(prefix="ombrix-peers-"))
    display = 140
    while Path(f"/tmp/.X{display}-lock").exists():
        display += 1
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1600x1200x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        CAT_BYTES = int(args.cat_mb * 1000 * 1000)
        build_helpers(work)
        time.sleep(1.0)
        cores = os.cpu_count()
        render_nodes = sorted(str(p) for p in Path("/dev/dri").glob("renderD*")) \
            if Path("/dev/dri").exists() else []
        before = load_average()
        print(f"{time.strftime('%Y-%m-%d %H:%M')}  cores: {cores}  GPU render node: "
              f"{', '.join(render_nodes) or 'none (GL is software)'}  load before: "
              f"{' '.join(before)}", flush=True)
        env = dict(os.environ, DISPLAY=f":{display}")
        inner = [sys.executable, __file__, "--worker", "1", "--work", str(work),
                 "-n", str(args.runs), "--ombrix", args.ombrix, "--modes", args.modes,
                 "--programs", args.programs, "--cat-mb", str(args.cat_mb),
                 "--keys", str(args.keys)]
        if args.latency_check:
            inner.append("--latency-check")
        if args.size:
            inner += ["--size", args.size]
        subprocess.run(["dbus-run-session", "--"] + inner, env=env)
        print(f"load before: {' '.join(before)}  after: {' '.join(load_average())}")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
