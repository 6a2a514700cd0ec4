#!/usr/bin/env python3
"""Measures ombrix and GNOME Console (kgx) side by side, interleaved, and prints one table.

    benchmarks/peers/peers.py [-n RUNS] [--ombrix PATH] [--modes gl,cairo,default] [--size WxH]
                              [--programs ombrix,Console] [--cat-mb MB]

Each run measures both programs (A, B, A, B ...) in each renderer mode: "gl" and "cairo" set
GSK_RENDERER for both, "default" leaves each program to its own choice. Everything runs on a
private Xvfb display and D-Bus session with a private HOME and XDG directories. The command in
the terminal is a small probe (probe.c) that stamps when it starts, when it gets SIGWINCH and
around writing a fixed 50 MB file (for which the terminal's and the X server's CPU seconds are
taken too); window maps are watched on the X server (xwatch.c). Both helpers are compiled on
the fly. This is a benchmark: it prints figures and asserts nothing.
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


def ensure_console():
    if shutil.which("kgx"):
        return
    command = ["apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y", "gnome-console"]
    if os.geteuid() != 0:
        command.insert(0, "sudo")
    print("installing gnome-console ...", flush=True)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def build_helpers(work):
    """Compiles the X helper and the probe; the probe's log and file paths are built in."""
    log = work / "probe.log"
    cat_file = work / "cat.txt"
    subprocess.run(["cc", "-O2", "-o", work / "xwatch", HERE / "xwatch.c", "-lX11"], check=True)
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


class Program:
    def __init__(self, name, binary):
        self.name = name
        self.binary = binary

    def launch_command(self, probe):
        return [str(self.binary), "-e", str(probe)]

    def prepare_home(self, home, probe, size):
        pass


class Ombrix(Program):
    def __init__(self, binary):
        super().__init__("ombrix", binary)

    def prepare_home(self, home, probe, size):
        # -e stores the command as the configured shell, which new tabs run too; having it
        # there from the start keeps builds whose -e does less comparable.
        config = home / ".config" / "ombrix"
        config.mkdir(parents=True, exist_ok=True)
        text = f'[general]\nshell = "{probe}"\n'
        if size:
            text += f"[window]\nwidth = {size[0]}\nheight = {size[1]}\n"
        (config / "config.toml").write_text(text)


class Console(Program):
    def __init__(self):
        super().__init__("Console", shutil.which("kgx") or "kgx")

    def prepare_home(self, home, probe, size):
        # New tabs run the configured shell; -e covers only the first one.
        settings = home / ".config" / "glib-2.0" / "settings"
        settings.mkdir(parents=True, exist_ok=True)
        text = f"[org/gnome/Console]\nshell=['{probe}']\n"
        if size:
            text += f"restore-window-size=true\nlast-window-size=({size[0]}, {size[1]})\n"
        (settings / "keyfile").write_text(text)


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


def measure_round(program, mode, work, log, size):
    """One launch of one program in one mode; returns {metric: value}."""
    home = Path(tempfile.mkdtemp(prefix=f"{program.name}-{mode}-", dir=work))
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700)
    probe = work / "probe"
    program.prepare_home(home, probe, size)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("GSK_", "GDK_DEBUG"))}
    env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
               XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
               XDG_STATE_HOME=str(home / ".local/state"), XDG_RUNTIME_DIR=str(runtime),
               LANG="C.UTF-8", GDK_BACKEND="x11", NO_AT_BRIDGE="1", GTK_A11Y="none",
               GTK_USE_PORTAL="0", GSETTINGS_BACKEND="keyfile")
    if mode != "default":
        env["GSK_RENDERER"] = mode
    result = {}
    plog = ProbeLog(log)
    plog.poll()
    mapper = subprocess.Popen([work / "xwatch", "maps"], stdout=subprocess.PIPE, text=True)
    maps = Lines(mapper.stdout)
    maps.next(5)  # "ready"
    processes = [mapper]
    try:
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

        # Idle: the window is up, has the keyboard (so the cursor blinks) and nothing happens.
        time.sleep(1.5)
        subprocess.run([work / "xwatch", "focus", window])
        time.sleep(0.5)
        cpu0 = cpu_seconds(app.pid)
        time.sleep(IDLE_SECONDS)
        result["idle_cpu_pct"] = (cpu_seconds(app.pid) - cpu0) / IDLE_SECONDS * 100
        result["rss1_mib"], result["pss1_mib"] = memory_mib(app.pid)

        # New tabs, each running the probe.
        tab_times = []
        last_probe = started[0]
        for _ in range(EXTRA_TABS):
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
            result["rss10_mib"], result["pss10_mib"] = memory_mib(app.pid)
            result["rss_per_tab_mib"] = (result["rss10_mib"] - result["rss1_mib"]) / EXTRA_TABS

        # cat of the fixed file in the visible tab.
        time.sleep(0.5)
        cpu0 = cpu_seconds(app.pid)
        server0 = cpu_seconds(xserver_pid())
        t0 = now_ns()
        os.kill(last_probe, signal.SIGUSR1)
        go = plog.wait("catgo", t0, 10, last_probe)
        done = plog.wait("catdone", t0, 300, last_probe)
        if go and done:
            result["cat_mb_s"] = CAT_BYTES / 1e6 / ((done[1] - go[1]) / 1e9)
            result["cat_cpu_s"] = cpu_seconds(app.pid) - cpu0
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
        # The probes end with their terminals (SIGHUP); any left over were started here.
        plog.poll()
        for pid in {p for _, p, _ in plog.events}:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(home, ignore_errors=True)


# (key, label, goal text, goal check on ratio or absolute value, which the check applies to)
ROWS = [
    ("first_command_ms", "launch → first command running, ms", "≤ 0.8", lambda r, a: r <= 0.8),
    ("window_mapped_ms", "launch → window mapped, ms", "≤ 0.8", lambda r, a: r <= 0.8),
    ("second_mapped_ms", "second launch → window mapped, ms", "", None),
    ("new_tab_ms", "new tab → its command running, ms", "", None),
    ("rss1_mib", "RSS with 1 tab, MiB", "RSS", None),
    ("pss1_mib", "PSS with 1 tab, MiB", "", None),
    ("rss10_mib", "RSS with 10 tabs, MiB", "", None),
    ("pss10_mib", "PSS with 10 tabs, MiB", "", None),
    ("rss_per_tab_mib", "RSS added per extra tab, MiB", "≤ 0.5 MiB", lambda r, a: a <= 0.5),
    ("idle_cpu_pct", "idle CPU over 10 s, % of a core", "≤ 0.8", lambda r, a: r <= 0.8),
    ("cat_mb_s", "`cat` of the file, MB/s", "≥ 1.1", lambda r, a: r >= 1.1),
    ("cat_cpu_s", "`cat` of the file, terminal CPU s", "", None),
    ("cat_server_cpu_s", "`cat` of the file, X server CPU s", "", None),
    ("resize_late_ms", "worst lateness in a resize storm, ms", "", None),
]


def rss_goal(mode):
    return ("≤ 0.9", lambda r, a: r <= 0.9) if mode == "gl" else ("≤ 0.6", lambda r, a: r <= 0.6)


def summary(values):
    if not values:
        return "n/a", None
    median = statistics.median(values)
    fmt = (lambda v: f"{v:.0f}") if median >= 100 else (lambda v: f"{v:.2f}")
    if len(values) == 1:
        return fmt(median), median
    return f"{fmt(median)} ({fmt(min(values))}–{fmt(max(values))})", median


def print_table(results, modes, runs, names):
    print(f"\n| metric | renderer | {names[0]} median (min–max) | {names[1]} median (min–max) "
          f"| ratio | goal | met |")
    print("|---|---|---|---|---|---|---|")
    for key, label, goal, check in ROWS:
        for mode in modes:
            if key == "rss1_mib":
                goal, check = rss_goal(mode)
            a_text, a = summary([r[key] for r in results[(names[0], mode)] if key in r])
            b_text, b = summary([r[key] for r in results[(names[1], mode)] if key in r])
            ratio = a / b if a is not None and b else None
            ratio_text = f"{ratio:.2f}" if ratio is not None else "—"
            met = ""
            if check and a is not None and (ratio is not None or key == "rss_per_tab_mib"):
                met = "yes" if check(ratio, a) else "no"
            print(f"| {label} | {mode} | {a_text} | {b_text} | {ratio_text} | {goal or '—'} "
                  f"| {met} |")
            if key == "rss1_mib":
                goal, check = "RSS", None
    print(f"\nmedians of {runs} run(s); ratio = {names[0]} / {names[1]}; "
          f"file written by cat: {CAT_BYTES / 1e6:g} MB")


def worker(args):
    work = Path(args.work)
    log = work / "probe.log"
    global CAT_BYTES
    CAT_BYTES = int(args.cat_mb * 1000 * 1000)
    ombrix = Ombrix(Path(args.ombrix).resolve())
    console = Console()
    programs = [p for p in (ombrix, console) if p.name in args.programs.split(",")]
    size = tuple(int(x) for x in args.size.split("x")) if args.size else None
    modes = args.modes.split(",")
    results = {(p.name, m): [] for p in (ombrix, console) for m in modes}
    for run in range(args.runs):
        for mode in modes:
            for program in programs:
                r = measure_round(program, mode, work, log, size)
                results[(program.name, mode)].append(r)
                print(f"run {run + 1} {mode:7} {program.name:8} "
                      + " ".join(f"{k}={v:.1f}" for k, v in r.items()), flush=True)
    print_table(results, modes, args.runs, (ombrix.name, console.name))


def main():
    global CAT_BYTES
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", "--runs", type=int, default=5)
    parser.add_argument("--ombrix", default=str(REPO / "build-release" / "ombrix"))
    parser.add_argument("--modes", default="gl,cairo,default")
    parser.add_argument("--size", help="WxH for both windows (default: each its own)")
    parser.add_argument("--programs", default="ombrix,Console",
                        help="which of ombrix,Console to measure (for quick trials)")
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
    ensure_console()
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
                 "--programs", args.programs, "--cat-mb", str(args.cat_mb)]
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
