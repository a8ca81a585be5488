#!/usr/bin/env python3
"""Start-up, memory and idle cost of `r5conf --emulate` beside a bare Qt Quick
window of the same size (bin/r5_bare_window), under one private Xvfb.

Prints figures; asserts nothing. Runs are interleaved (bare window, program
with the audio switch off, program with it on) for each renderer, after one
warm-up round, and the medians of N rounds are printed with their ratios to
the bare window. Run after `bash scripts/test.sh` (or any build of build-tests):

    python3 bench/startup_bench.py [--rounds 5] [--build build-tests]

Times are measured from the exec: the launcher's clock is handed to the
program (R5CONF_EXEC_NS) together with R5CONF_STARTUP_TRACE=1, so that the
program logs its start phases and frames against the same clock. The window's
mapping is seen from the X server (MapNotify on the root window).
"""
import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PHASES = ["application", "window", "view", "scene loaded", "device check", "shown", "first frame"]

# ---------------------------------------------------------------- X server side

class MapWatch:
    """Reports top-level windows mapped on the root window, through libxcb."""
    XCB_CW_EVENT_MASK = 0x800
    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY = 0x80000
    XCB_MAP_NOTIFY = 19

    class MapNotify(ctypes.Structure):
        _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8),
                    ("sequence", ctypes.c_uint16), ("event", ctypes.c_uint32),
                    ("window", ctypes.c_uint32), ("override_redirect", ctypes.c_uint8)]

    def __init__(self, display):
        xcb = ctypes.CDLL("libxcb.so.1")
        self.libc = ctypes.CDLL(None)
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_setup.restype = ctypes.c_void_p
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]

        class ScreenIterator(ctypes.Structure):
            _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int),
                        ("index", ctypes.c_int)]
        xcb.xcb_setup_roots_iterator.restype = ScreenIterator
        xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        xcb.xcb_change_window_attributes.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32,
                                                     ctypes.POINTER(ctypes.c_uint32)]
        xcb.xcb_flush.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_file_descriptor.argtypes = [ctypes.c_void_p]
        xcb.xcb_poll_for_event.restype = ctypes.c_void_p
        xcb.xcb_poll_for_event.argtypes = [ctypes.c_void_p]
        self.libc.free.argtypes = [ctypes.c_void_p]
        self.xcb = xcb
        self.conn = xcb.xcb_connect(display.encode(), None)
        if xcb.xcb_connection_has_error(self.conn):
            raise RuntimeError("cannot connect to " + display)
        root = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.conn)).data[0]  # xcb_screen_t.root
        mask = ctypes.c_uint32(self.XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)
        xcb.xcb_change_window_attributes(self.conn, root, self.XCB_CW_EVENT_MASK, ctypes.byref(mask))
        xcb.xcb_flush(self.conn)
        self.fd = xcb.xcb_get_file_descriptor(self.conn)

    def drain(self):
        while self.next_map(0) is not None:
            pass

    def next_map(self, timeout):
        """Monotonic ns of the next top-level map, or None after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            event = self.xcb.xcb_poll_for_event(self.conn)
            if event:
                now = time.monotonic_ns()
                ev = ctypes.cast(event, ctypes.POINTER(self.MapNotify)).contents
                is_map = (ev.response_type & 0x7F) == self.XCB_MAP_NOTIFY and not ev.override_redirect
                self.libc.free(event)
                if is_map:
                    return now
                continue
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)

# ---------------------------------------------------------------- process side

def proc_cpu_ms(pid):
    """User + system time of the whole process (threads that ended included)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def tasks_cpu_ns_and_switches(pid):
    """On-CPU ns and context switches summed over the living threads (ns resolution)."""
    cpu = switches = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                cpu += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return cpu, switches


def memory_mib(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if parts[0] in ("Rss:", "Pss:"):
                values[parts[0][:-1]] = int(parts[1]) / 1024.0
    return values["Rss"], values["Pss"]


def threads(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"^Threads:\s+(\d+)", f.read(), re.M).group(1))


def run_once(command, env, watch, settle, idle):
    watch.drain()
    log = tempfile.TemporaryFile()
    exec_ns = time.monotonic_ns()
    env = dict(env, R5CONF_EXEC_NS=str(exec_ns), R5CONF_STARTUP_TRACE="1")
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=log, cwd=env["HOME"])
    try:
        mapped_ns = watch.next_map(30)
        if mapped_ns is None:
            raise RuntimeError("no window mapped: " + " ".join(command))
        time.sleep(max(0.0, (mapped_ns + settle * 1e9 - time.monotonic_ns()) / 1e9))
        figures = {"mapped": (mapped_ns - exec_ns) / 1e6, "start cpu": proc_cpu_ms(proc.pid)}
        figures["rss"], figures["pss"] = memory_mib(proc.pid)
        figures["threads"] = threads(proc.pid)
        cpu0, switches0 = tasks_cpu_ns_and_switches(proc.pid)
        time.sleep(idle)
        cpu1, switches1 = tasks_cpu_ns_and_switches(proc.pid)
        figures["idle cpu"] = (cpu1 - cpu0) / 1e6
        figures["idle wakeups"] = switches1 - switches0
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    log.seek(0)
    frames = []
    for line in log.read().decode(errors="replace").splitlines():
        m = re.match(r"startup: (.+) ([\d.]+)$", line)
        if not m:
            continue
        name, ms = m.group(1), float(m.group(2))
        if name in ("first frame", "frame"):
            frames.append(ms)
        if name != "frame":
            figures.setdefault("phase " + name, ms)
    opening = [ms for ms in frames if ms <= figures["mapped"] + settle * 1000]
    if opening:
        figures["first paint"] = opening[0]
        figures["last paint"] = opening[-1]
        figures["frames"] = len(opening)
    return figures

# ---------------------------------------------------------------- set-up

def program_copy(build, root, audio_on):
    """A portable copy of the program with its own modules/ tree and the audio switch set."""
    folder = os.path.join(root, "audio-on" if audio_on else "audio-off")
    os.makedirs(folder)
    shutil.copy2(os.path.join(build, "bin", "r5conf"), folder)
    shutil.copytree(os.path.join(build, "bin", "modules"), os.path.join(folder, "modules"))
    config = os.path.join(folder, "modules", "setting", "apConfig.bin")
    with open(config) as f:
        text = f.read()
    # [common] 2 is the sound switch: 0 on, 1 off.
    text, count = re.subn(r"(?m)^2=\d+$", "2=" + ("0" if audio_on else "1"), text)
    if count != 1:
        raise RuntimeError("no sound switch in " + config)
    with open(config, "w") as f:
        f.write(text)
    return [os.path.join(folder, "r5conf"), "--emulate"]


def start_xvfb(root):
    for number in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            break
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(root, "xvfb.log"), "w"))
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return xvfb, display
        time.sleep(0.05)
    raise RuntimeError("Xvfb did not start")


def start_null_sink(runtime):
    pulse = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
         "--load=module-null-sink sink_name=nullsink", "--load=module-native-protocol-unix",
         "--load=module-always-sink"],
        env=dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(os.path.join(runtime, "pulse", "native")):
            return pulse
        time.sleep(0.05)
    raise RuntimeError("pulseaudio did not start")

# ---------------------------------------------------------------- report

ROWS = [("mapped", "exec -> window mapped (ms)"), ("first paint", "exec -> first paint (ms)"),
        ("last paint", "exec -> last paint of the opening (ms)"), ("frames", "frames painted until map + settle"),
        ("start cpu", "CPU exec -> map + settle (ms)"), ("rss", "RSS at map + settle (MiB)"),
        ("pss", "PSS at map + settle (MiB)"), ("threads", "threads"),
        ("idle cpu", "idle CPU over the idle period (ms)"), ("idle wakeups", "idle wakeups (context switches)")]


def median(runs, key):
    values = [r[key] for r in runs if key in r]
    return statistics.median(values) if values else float("nan")


def print_table(renderer, results, labels, settle, idle):
    print(f"\n== renderer: {renderer} (medians; settle {settle} s, idle {idle} s)")
    bare = labels[0]
    header = f"{'':42}" + "".join(f"{label:>18}" for label in labels) + "".join(
        f"{'÷ bare, ' + label.split()[-1]:>18}" for label in labels[1:])
    print(header)
    for key, title in ROWS + [("phase " + p, "phase: " + p + " (ms)") for p in PHASES]:
        cells = [median(results[label], key) for label in labels]
        base = cells[0]
        ratios = [c / base if base else float("nan") for c in cells[1:]]
        print(f"{title:42}" + "".join(f"{c:18.1f}" for c in cells) + "".join(f"{r:18.2f}" for r in ratios))


def print_targets(renderer, results, track_plays):
    bare, off, on = (results[label] for label in ("bare", "r5conf audio-off", "r5conf audio-on"))
    scene_ms = median(off, "phase scene loaded") - median(off, "phase view")
    print(f"QML scene load (view -> scene loaded): {scene_ms:.1f} ms, "
          f"{100 * scene_ms / median(off, 'first paint'):.0f} % of exec -> first paint")
    checks = [("exec -> first paint <= 1.5 x (bare + 64 ms)", median(off, "first paint"),
               1.5 * (median(bare, "first paint") + 64))]
    if renderer == "software":
        checks += [("PSS <= 45 MiB", median(off, "pss"), 45), ("RSS <= 70 MiB", median(off, "rss"), 70)]
    else:
        checks.append(("RSS <= 1.2 x bare", median(off, "rss"), 1.2 * median(bare, "rss")))
    checks += [("CPU exec -> map + settle <= 3 x bare", median(off, "start cpu"), 3 * median(bare, "start cpu")),
               ("idle CPU, audio off <= 1 ms", median(off, "idle cpu"), 1)]
    if track_plays:
        checks.append(("idle CPU, background track <= 60 ms", median(on, "idle cpu"), 60))
    else:
        print("  (the background track plays only to a sound server: --null-sink measures it)")
    for title, value, limit in checks:
        print(f"  {'holds' if value <= limit else 'MISSED':7}{title:44}{value:10.1f} (limit {limit:.1f})")


def uptime():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "build-tests"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--settle", type=float, default=5.0, help="seconds after mapping for CPU and memory")
    parser.add_argument("--idle", type=float, default=20.0, help="seconds of idle measurement after that")
    parser.add_argument("--renderers", default="software,default")
    parser.add_argument("--null-sink", action="store_true", help="run a private PulseAudio null sink")
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    root = tempfile.mkdtemp(prefix="r5-startup-bench-")
    runtime = os.path.join(root, "runtime")
    os.makedirs(runtime, mode=0o700)
    helpers = []
    try:
        xvfb, display = start_xvfb(root)
        helpers.append(xvfb)
        if args.null_sink:
            helpers.append(start_null_sink(runtime))
        watch = MapWatch(display)
        programs = {"bare": [os.path.join(build, "bin", "r5_bare_window")],
                    "r5conf audio-off": program_copy(build, root, False),
                    "r5conf audio-on": program_copy(build, root, True)}
        base_env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "R5CONF_", "WAYLAND"))}
        base_env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=root, XDG_RUNTIME_DIR=runtime)
        renderers = args.renderers.split(",")
        envs = {r: dict(base_env, **({"QT_QUICK_BACKEND": "software"} if r == "software" else {}))
                for r in renderers}
        results = {(r, label): [] for r in renderers for label in programs}
        print(f"load before: {uptime()}; sound server: {'null sink' if args.null_sink else 'none'}",
              flush=True)
        for round_no in range(args.rounds + 1):  # round 0 warms the caches up
            for renderer in renderers:
                for label, command in programs.items():
                    figures = run_once(command, envs[renderer], watch, args.settle, args.idle)
                    if round_no:
                        results[(renderer, label)].append(figures)
            print(f"round {round_no}/{args.rounds} done, load {uptime()}", file=sys.stderr, flush=True)
        for renderer in renderers:
            labels = list(programs)
            by_label = {label: results[(renderer, label)] for label in labels}
            print_table(renderer, by_label, labels, args.settle, args.idle)
            print_targets(renderer, by_label, args.null_sink)
        print()
        save_gap = os.path.join(build, "bin", "r5_save_gap")
        modules = os.path.join(root, "audio-off", "modules")
        for _ in range(3):
            done = subprocess.run([save_gap, modules], env=base_env, capture_output=True, text=True, timeout=300)
            print(done.stdout.strip() or "r5_save_gap failed: " + done.stderr.strip()[-300:])
        print(f"\nload after: {uptime()}")
    finally:
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
