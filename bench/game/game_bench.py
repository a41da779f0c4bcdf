#!/usr/bin/env python3
"""The real game's costs under Xvfb: start-up to the first board frame (with
and without an audio device), CPU share on the idle board and during a race,
and peak resident memory after scripted rounds. Several builds are run in
alternation, trial by trial, so that they meet the same machine.

  game_bench.py --build NAME=BUILD_DIR [--build NAME=BUILD_DIR ...] [what ...]

what: startup, cpu, memory (all three by default)."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
import e2e  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [(640, 480), (1920, 1080)]
TICK = os.sysconf("SC_CLK_TCK")


def build_shim(out_dir):
    so = os.path.join(out_dir, "first_frame.so")
    cflags = subprocess.run(["pkg-config", "--cflags", "sdl2"], check=True,
                            stdout=subprocess.PIPE).stdout.decode().split()
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", so,
                    os.path.join(HERE, "first_frame.c"), *cflags, "-ldl"], check=True)
    return so


class Run:
    """One game in a fresh folder on a display."""

    def __init__(self, build, display, audio=True, shim=None, mark=None):
        self.folder = e2e.GameFolder(os.path.join(build, "game"), os.path.join(build, "bin"))
        env = display.env()
        if audio:
            env["SDL_AUDIODRIVER"] = "disk"
            env["SDL_DISKAUDIOFILE"] = os.devnull
        else:
            env.pop("SDL_AUDIODRIVER", None)  # this machine has no sound card
        if shim:
            env["LD_PRELOAD"] = shim
            env["TAVLO_FIRST_FRAME"] = mark
        self.env = env
        self.display = display
        self.started = time.monotonic_ns()
        self.proc = subprocess.Popen([self.folder.file("tavlo")], cwd="/", env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def x(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout.decode()

    def wait_window(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.x("search", "--name", "^TAVLO$").split():
                time.sleep(3)  # the preparation cue
                return
            time.sleep(0.1)
        raise RuntimeError("no window")

    def cpu_ticks(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def status(self, key):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        return 0

    def libraries(self):
        with open(f"/proc/{self.proc.pid}/maps") as f:
            return len({line.split()[-1] for line in f if ".so" in line.split()[-1]})

    def key(self, name):
        self.x("key", name)
        time.sleep(0.3)

    def click_cell(self, size, pair):
        w, h = size
        pw = min(w, h * 4 // 3)
        ph = pw * 3 // 4
        px, py = (w - pw) // 2, (h - ph) // 2
        cx, cy = e2e.CELL_CENTRE[pair]
        self.x("mousemove", "--sync", str(px + cx * pw // 640), str(py + cy * ph // 480))
        time.sleep(0.15)
        self.x("click", "1")
        time.sleep(0.3)

    def shot_top(self, size):
        w, h = size
        out = subprocess.run(["import", "-display", self.display.name, "-window", "root",
                              "-depth", "8", "rgb:-"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
        return out[:w * 3 * (h * 190 // 480)]

    def wait_race_over(self, size):
        still, last = 0, self.shot_top(size)
        deadline = time.time() + 120
        while time.time() < deadline:
            time.sleep(0.5)
            now = self.shot_top(size)
            still = still + 1 if now == last else 0
            last = now
            if still >= 3:
                return
        raise RuntimeError("the race did not end")

    def round(self, size):
        self.click_cell(size, 1)
        self.click_cell(size, 7)
        self.key("Return")
        time.sleep(2)
        self.wait_race_over(size)
        self.key("Return")
        time.sleep(1.5)
        self.key("Return")
        time.sleep(1.5)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.folder.remove()


def startup(builds, trials, shim, tmp):
    display = e2e.Display("640x480x24")
    times = {(n, a): [] for n in builds for a in (True, False)}
    try:
        for _ in range(trials):
            for audio in (True, False):
                for name, build in builds.items():
                    mark = os.path.join(tmp, "mark")
                    if os.path.exists(mark):
                        os.remove(mark)
                    run = Run(build, display, audio, shim, mark)
                    deadline = time.time() + 10
                    while not os.path.exists(mark) and time.time() < deadline:
                        time.sleep(0.005)
                    time.sleep(0.01)
                    with open(mark) as f:
                        times[(name, audio)].append((int(f.read()) - run.started) / 1e6)
                    run.close()
    finally:
        display.close()
    for (name, audio), t in times.items():
        print(f"startup {name:8} {'audio   ' if audio else 'no-audio'} median "
              f"{statistics.median(t):6.1f} ms  (min {min(t):.1f}, max {max(t):.1f}, n={len(t)})")


def cpu(builds, seconds, trials):
    for size in SIZES:
        display = e2e.Display(f"{size[0]}x{size[1]}x24")
        res = {(n, s): [] for n in builds for s in ("idle", "race")}
        try:
            for _ in range(trials):
                for name, build in builds.items():
                    run = Run(build, display)
                    try:
                        run.wait_window()
                        t0, c0 = time.time(), run.cpu_ticks()
                        time.sleep(seconds)
                        res[(name, "idle")].append(
                            100 * (run.cpu_ticks() - c0) / TICK / (time.time() - t0))
                        run.click_cell(size, 1)
                        run.key("Return")
                        t0, c0 = time.time(), run.cpu_ticks()
                        time.sleep(seconds)
                        res[(name, "race")].append(
                            100 * (run.cpu_ticks() - c0) / TICK / (time.time() - t0))
                    finally:
                        run.close()
        finally:
            display.close()
        for (name, what), v in res.items():
            print(f"cpu {size[0]}x{size[1]} {name:8} {what}: "
                  + ", ".join(f"{p:.2f}" for p in v) + " % of a core")


def memory(builds, rounds):
    for size in SIZES:
        display = e2e.Display(f"{size[0]}x{size[1]}x24")
        try:
            for name, build in builds.items():
                run = Run(build, display)
                try:
                    run.wait_window()
                    libs = run.libraries()
                    for _ in range(rounds):
                        run.round(size)
                    print(f"memory {size[0]}x{size[1]} {name:8} VmHWM {run.status('VmHWM') / 1024:.1f}"
                          f" MB, VmRSS {run.status('VmRSS') / 1024:.1f} MB after {rounds} rounds;"
                          f" {libs} shared objects mapped")
                finally:
                    run.close()
        finally:
            display.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", action="append", required=True, help="NAME=BUILD_DIR")
    ap.add_argument("--trials", type=int, default=20, help="start-ups per build and case")
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--cpu-trials", type=int, default=1)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("what", nargs="*", default=["startup", "cpu", "memory"])
    a = ap.parse_args()
    builds = dict(b.split("=", 1) for b in a.build)
    print(f"{os.cpu_count()} cores, {len(os.sched_getaffinity(0))} usable", flush=True)
    with tempfile.TemporaryDirectory(prefix="tavlo-bench-") as tmp:
        if "startup" in a.what:
            startup(builds, a.trials, build_shim(tmp), tmp)
        if "cpu" in a.what:
            cpu(builds, a.seconds, a.cpu_trials)
        if "memory" in a.what:
            memory(builds, a.rounds)


if __name__ == "__main__":
    main()
