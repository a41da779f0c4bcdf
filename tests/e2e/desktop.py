#!/usr/bin/env python3
"""End-to-end scenarios for the desktop: the picture's shape on screens of
other sizes, the scalings, with and without a window manager (openbox), the window and
Alt+Enter, quick clicks, no display, a display that goes away, and the
installed game. Run like e2e.py: desktop.py --game DIR --bin DIR SCENARIO."""

import argparse
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import e2e
from e2e import Failure, GameFolder, check, read_credits, read_opt

# Centres of board cells on the 640x480 screen the cells are given in.
CELL_CENTRE = {1: (85, 219), 5: (415, 219), 7: (168, 257), 12: (250, 294), 13: (85, 331),
               15: (85, 371)}


class Display(e2e.Display):
    """An Xvfb screen of the given size, with openbox as its window manager
    or with none."""

    def __init__(self, size, wm):
        self.width, self.height, depth = (int(v) for v in size.split("x"))
        super().__init__(size)
        self.wm = None
        if wm:
            # openbox owns the screen once it has set its check window. On a
            # busy machine it can fail to take a fresh screen: it is started
            # again, a few times, before the scenario gives up.
            started = False
            for _ in range(3):
                self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                deadline = time.time() + 15
                while time.time() < deadline and self.wm.poll() is None:
                    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                         env=self.env(), stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL).stdout.decode()
                    if "window id" in out:
                        started = True
                        break
                    time.sleep(0.1)
                if started:
                    break
                if self.wm.poll() is None:
                    self.wm.kill()
                self.wm.wait()
            if not started:
                raise Failure("openbox did not start")

    def screenshot(self):
        out = subprocess.run(["import", "-display", self.name, "-window", "root", "-depth", "8",
                              "rgb:-"], check=True, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
        if len(out) != self.width * self.height * 3:
            raise Failure(f"screenshot has {len(out)} bytes")
        return out

    def kill(self):
        if self.wm and self.wm.poll() is None:
            self.wm.kill()
            self.wm.wait()
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def close(self):
        if self.wm and self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait(10)
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


STARTED = []
DISPLAYS = []


def x(display, *args, check_rc=True):
    return subprocess.run(["xdotool", *args], env=display.env(), check=check_rc,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()


class Game:
    def __init__(self, program, display, args=(), env=None):
        e = dict(env if env is not None else display.env())
        e.setdefault("SDL_AUDIODRIVER", "dummy")
        self.display = display
        self.proc = subprocess.Popen([program, *args], cwd="/", env=e, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        STARTED.append(self.proc)
        self.window = None

    def wait_window(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise Failure(f"the game ended early with status {self.proc.returncode}: "
                              f"{self.proc.stderr.read().decode().strip()}")
            out = x(self.display, "search", "--onlyvisible", "--name", "^TAVLO$",
                    check_rc=False).split()
            if out:
                self.window = out[0]
                x(self.display, "windowfocus", "--sync", self.window, check_rc=False)
                time.sleep(1.0)  # the loading is over and the board is up
                return
            time.sleep(0.1)
        raise Failure("the game window did not appear")

    def geometry(self):
        """The window's position and size on the screen."""
        out = subprocess.run(["xwininfo", "-id", self.window], env=self.display.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode()
        v = {}
        for line in out.splitlines():
            k, _, val = line.strip().partition(":")
            v[k] = val.strip()
        return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]), int(v["Width"]),
                int(v["Height"]))

    def click_cell(self, picture, pair, count=1, burst=False):
        px, py, pw, ph = picture
        cx, cy = CELL_CENTRE[pair]
        sx, sy = px + int(cx * pw / 640), py + int(cy * ph / 480)
        x(self.display, "mousemove", "--sync", str(sx), str(sy))
        time.sleep(0.15)
        if burst:
            # All of them within a few frames.
            x(self.display, "click", "--repeat", str(count), "--delay", "15", "1")
        else:
            for _ in range(count):
                x(self.display, "click", "1")  # press and release at once
                time.sleep(0.12)
        time.sleep(0.3)

    def key(self, name):
        x(self.display, "key", name)
        time.sleep(0.2)

    def wait_exit(self, timeout=20):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the game did not end")
        return self.proc.returncode, self.proc.stderr.read().decode()


def pixel(shot, width, px, py):
    i = (py * width + px) * 3
    return shot[i:i + 3]


def all_black(shot, width, box):
    x0, y0, x1, y1 = box
    return all(shot[(yy * width + x0) * 3:(yy * width + x1) * 3].count(0) == (x1 - x0) * 3
               for yy in range(y0, y1))


def colourful(shot, width, box, step=7):
    x0, y0, x1, y1 = box
    colours = {pixel(shot, width, xx, yy) for yy in range(y0, y1, step) for xx in range(x0, x1, step)}
    return len(colours) > 8


def staked(folder):
    return read_opt(folder.file("TAVLO.opt"))["lastBets"][1:]


# --- scenarios ---

def scenario_shape(args):
    """The picture on screens of other shapes: where it goes, the bars, the
    cells under the pointer."""
    # Screen, window manager, options, where the picture must be, the cells
    # clicked.
    cases = [
        ("1920x1080x24", True, [], (240, 0, 1440, 1080), [1, 7, 12, 15]),
        ("1024x768x24", False, [], (0, 0, 1024, 768), [5, 13]),
        ("1280x1024x24", False, [], (0, 32, 1280, 960), [7]),
        ("640x480x16", True, [], (0, 0, 640, 480), [1, 12]),
        ("1920x1080x24", True, ["--integer-scale"], (320, 60, 1280, 960), [5, 15]),
    ]
    for size, wm, options, picture, cells in cases:
        what = f"{size} {'with' if wm else 'without'} a window manager {' '.join(options)}"
        display = Display(size, wm)
        DISPLAYS.append(display)
        folder = GameFolder(args.game, args.bin)
        try:
            unit = read_opt(folder.file("TAVLO.opt"))["betUnit"]
            game = Game(folder.file("tavlo"), display, options)
            game.wait_window()
            check(game.geometry() == (0, 0, display.width, display.height),
                  f"{what}: the window covers the screen ({game.geometry()})")
            shot = display.screenshot()
            px, py, pw, ph = picture
            w = display.width
            bars = [(0, 0, px, display.height), (px + pw, 0, display.width, display.height),
                    (0, 0, display.width, py), (0, py + ph, display.width, display.height)]
            check(all(all_black(shot, w, b) for b in bars if b[0] < b[2] and b[1] < b[3]),
                  f"{what}: the bars round the picture are black")
            edges = [(px, py, px + 8, py + ph), (px + pw - 8, py, px + pw, py + ph),
                     (px, py + ph - 8, px + pw, py + ph)]
            check(all(not all_black(shot, w, e) for e in edges),
                  f"{what}: the picture reaches its left, right and bottom edges")
            # The status bar (the last 35 of 384 rows) is on the screen.
            status = (px, py + ph * 349 // 384, px + pw, py + ph)
            check(colourful(shot, w, status), f"{what}: the status bar shows")
            for pair in cells:
                game.click_cell(picture, pair)
            game.key("Escape")
            rc, err = game.wait_exit()
            check(rc == 0, f"{what}: Esc ends the game ({err.strip()!r})")
            want = [unit if k in cells else 0 for k in range(1, 16)]
            check(staked(folder) == want, f"{what}: the clicks staked exactly cells {cells} "
                                          f"({staked(folder)})")
        finally:
            folder.remove()
            display.close()


def scenario_window(args):
    display = Display("1920x1080x24", True)
    DISPLAYS.append(display)
    folder = GameFolder(args.game, args.bin)
    try:
        unit = read_opt(folder.file("TAVLO.opt"))["betUnit"]
        game = Game(folder.file("tavlo"), display, ["--window"])
        game.wait_window()
        gx, gy, gw, gh = game.geometry()
        check((gw, gh) == (640, 480), f"--window: a 640x480 window ({gw}x{gh})")
        shot = display.screenshot()
        inside = (gx, gy, gx + gw, gy + gh)
        check(colourful(shot, display.width, (gx, gy + gh - 30, gx + gw, gy + gh)),
              "--window: the status bar shows at the bottom of the window")
        check(not all_black(shot, display.width, (gx + gw - 8, gy, gx + gw, gy + gh)),
              "--window: the picture reaches the window's right edge")
        check(not all_black(shot, display.width, inside), "--window: the picture is drawn")
        game.click_cell((gx, gy, gw, gh), 7)

        game.key("alt+Return")
        time.sleep(1.0)
        check(game.geometry() == (0, 0, 1920, 1080),
              f"Alt+Enter: full screen ({game.geometry()})")
        shot = display.screenshot()
        check(all_black(shot, display.width, (0, 0, 240, 1080)) and
              not all_black(shot, display.width, (240, 0, 248, 1080)),
              "Alt+Enter: the picture is 4:3 between black bars")
        game.click_cell((240, 0, 1440, 1080), 12)

        game.key("alt+Return")
        time.sleep(1.0)
        gx, gy, gw, gh = game.geometry()
        check((gw, gh) == (640, 480), f"Alt+Enter again: back to the window ({gw}x{gh})")
        x(display, "windowfocus", "--sync", game.window, check_rc=False)
        time.sleep(0.3)
        game.click_cell((gx, gy, gw, gh), 1)
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"Esc ends the windowed game ({err.strip()!r})")
        want = [unit if k in (1, 7, 12) else 0 for k in range(1, 16)]
        check(staked(folder) == want,
              f"the Enter of Alt+Enter started no race, and the stakes are the clicks "
              f"({staked(folder)})")
    finally:
        folder.remove()


def scenario_quick_clicks(args):
    display = Display("640x480x24", False)
    DISPLAYS.append(display)
    folder = GameFolder(args.game, args.bin)
    try:
        unit = read_opt(folder.file("TAVLO.opt"))["betUnit"]
        game = Game(folder.file("tavlo"), display)
        game.wait_window()
        picture = (0, 0, 640, 480)
        game.click_cell(picture, 1, count=5)              # five clicks, one after another
        game.click_cell(picture, 7, count=5, burst=True)  # five within a few frames
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"Esc ends the game ({err.strip()!r})")
        bets = staked(folder)
        check(bets[0] == 5 * unit, f"five quick clicks, one by one, make five stakes ({bets[0]})")
        check(bets[6] == 5 * unit, f"five clicks in one burst make five stakes ({bets[6]})")
        check(sum(bets) == 10 * unit, "and there are no others")
        check(read_credits(folder.file("GameTable.dat")) == 10000, "Esc gave them back")
    finally:
        folder.remove()


def files_of(folder):
    return {n: (open(folder.file(n), "rb").read(), os.stat(folder.file(n)).st_mtime_ns)
            for n in ("TAVLO.opt", "GameTable.dat")}


def lock_is_free(path):
    with open(path, "a") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return False
        return True


def scenario_no_display(args):
    folder = GameFolder(args.game, args.bin)
    try:
        before = files_of(folder)
        # No display at all, and one that names a server that is not there.
        for what, env in [("DISPLAY unset", {}), ("DISPLAY names no server", {"DISPLAY": ":97"})]:
            e = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            e.update(env, SDL_AUDIODRIVER="dummy")
            start = time.time()
            try:
                proc = subprocess.run([folder.file("tavlo")], env=e, cwd="/",
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
            except subprocess.TimeoutExpired:
                raise Failure(f"{what}: the game was still running after 10 s")
            took = time.time() - start
            err = proc.stderr.decode().strip()
            check(proc.returncode != 0, f"{what}: a non-zero exit ({proc.returncode})")
            check(took < 1.0, f"{what}: within a second ({took:.2f} s)")
            named = "DISPLAY" if not env else env["DISPLAY"]
            check(named in err and len(err.splitlines()) == 1,
                  f"{what}: one line naming the display ({err!r})")
            check(files_of(folder) == before, f"{what}: neither file was written")
            check(lock_is_free(folder.file(".tavlo.lock")), f"{what}: no lock left held")
    finally:
        folder.remove()


def scenario_display_lost(args):
    # Where the display goes away, and the balance that must be saved.
    cases = [("board", False), ("race", True)]
    for where, race in cases:
        display = Display("640x480x24", False)
        DISPLAYS.append(display)
        folder = GameFolder(args.game, args.bin)
        try:
            unit = read_opt(folder.file("TAVLO.opt"))["betUnit"]
            before = files_of(folder)
            game = Game(folder.file("tavlo"), display)
            game.wait_window()
            game.click_cell((0, 0, 640, 480), 1)
            if race:
                game.key("Return")
                time.sleep(2)
            display.kill()
            rc, err = game.wait_exit()
            check(rc == 0, f"{where}: the lost display ends the game cleanly ({rc}, "
                           f"{err.strip()!r})")
            after = files_of(folder)
            check(after["TAVLO.opt"] != before["TAVLO.opt"], f"{where}: TAVLO.opt was written")
            check(staked(folder)[0] == unit, f"{where}: the file holds the round's stake")
            # A race under way is run to its finish: its win, if any, is kept.
            win = 0
            if race:
                opt = read_opt(folder.file("TAVLO.opt"))
                pair = opt["lastWinningPair"]
                check(1 <= pair <= 15, f"{where}: the race was run to its finish ({pair})")
                win = opt["lastBets"][pair] * opt["lastOdds"][pair]
            want = 10000 - (unit if race else 0) + win
            credits = read_credits(folder.file("GameTable.dat"))
            check(credits == want,
                  f"{where}: GameTable.dat holds {want}, stakes in betting given back ({credits})")
        finally:
            folder.remove()


def scenario_window_destroyed(args):
    """Another program destroys the game's window: a close request, as a lost
    display is, not Xlib's exit."""
    display = Display("640x480x24", False)
    DISPLAYS.append(display)
    folder = GameFolder(args.game, args.bin)
    try:
        unit = read_opt(folder.file("TAVLO.opt"))["betUnit"]
        before = files_of(folder)
        game = Game(folder.file("tavlo"), display)
        game.wait_window()
        game.click_cell((0, 0, 640, 480), 1)
        x(display, "windowclose", game.window, check_rc=False)
        rc, err = game.wait_exit(10)
        check(rc == 0, f"the destroyed window ends the game cleanly ({rc}, {err.strip()!r})")
        after = files_of(folder)
        check(after["TAVLO.opt"] != before["TAVLO.opt"], "TAVLO.opt was written")
        check(staked(folder)[0] == unit, "the file holds the round's stake")
        credits = read_credits(folder.file("GameTable.dat"))
        check(credits == 10000, f"the stake in betting was given back ({credits})")
    finally:
        folder.remove()


def scenario_mode_storm(args):
    """Clicks with Alt+Enter spam, full screen without a window manager: the
    game keeps taking clicks, and SIGTERM ends it within a second or two."""
    # A screen larger than the window, so that each switch moves and resizes.
    display = Display("1920x1080x24", False)
    DISPLAYS.append(display)
    folder = GameFolder(args.game, args.bin)
    storm = []
    try:
        game = Game(folder.file("tavlo"), display)
        game.wait_window()
        cx, cy = CELL_CENTRE[1]
        x(display, "mousemove", "--sync", str(240 + cx * 1440 // 640), str(cy * 1080 // 480))
        env = display.env()
        for cmd in (["key", "--repeat", "100000", "--delay", "2", "alt+Return"],
                    ["click", "--repeat", "100000", "--delay", "5", "1"]):
            storm.append(subprocess.Popen(["xdotool", *cmd], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
        time.sleep(float(os.environ.get("TAVLO_STORM_SECONDS", "20")))
        check(game.proc.poll() is None, "the game runs through the storm")
        start = time.time()
        game.proc.send_signal(signal.SIGTERM)
        rc, err = game.wait_exit(30)
        took = time.time() - start
        check(rc == 0, f"SIGTERM ends the game cleanly ({rc}, {err.strip()!r})")
        check(took < 2.0, f"within two seconds of SIGTERM, mid-storm ({took:.2f} s)")
        bets = staked(folder)
        check(sum(bets) == bets[0], f"the clicks staked on the clicked pair alone ({bets})")
        # A starved game took one or two stakes in such a storm; one that
        # keeps its frames takes several (most often up to the pair's limit).
        unit = read_opt(folder.file("TAVLO.opt"))["betUnit"]
        check(bets[0] >= 5 * unit, f"the game kept taking clicks ({bets[0] // unit} stakes)")
    finally:
        for p in storm:
            if p.poll() is None:
                p.kill()
                p.wait()
        folder.remove()


def scenario_install(args):
    scratch = tempfile.mkdtemp(prefix="tavlo-install-")
    display = Display("1024x768x24", True)
    DISPLAYS.append(display)
    try:
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        for rel in ["games/tavlo", "bin/tavlo-settings", "bin/tavlo-pack", "bin/tavlo-sim",
                    "share/tavlo/TAVLO.dat", "share/applications/org.tavlo.Tavlo.desktop",
                    "share/metainfo/org.tavlo.Tavlo.metainfo.xml",
                    "share/icons/hicolor/48x48/apps/tavlo.png",
                    "share/icons/hicolor/256x256/apps/tavlo.png",
                    "share/icons/hicolor/scalable/apps/tavlo.svg", "share/man/man6/tavlo.6.gz",
                    "share/man/man1/tavlo-settings.1.gz", "share/man/man1/tavlo-pack.1.gz",
                    "share/man/man1/tavlo-sim.1.gz", "share/doc/tavlo/copyright",
                    "share/doc/tavlo/changelog.gz"]:
            check(os.path.isfile(os.path.join(prefix, rel)), f"installed {rel}")
        for cmd in (["desktop-file-validate",
                     os.path.join(prefix, "share/applications/org.tavlo.Tavlo.desktop")],
                    ["appstreamcli", "validate", "--no-net", "--pedantic",
                     os.path.join(prefix, "share/metainfo/org.tavlo.Tavlo.metainfo.xml")]):
            r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            check(r.returncode == 0, f"{cmd[0]} passes ({r.stdout.decode().strip()!r})")

        # HOME in the scratch folder; with and without XDG_DATA_HOME.
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        for what, xdg, data in [("default data folder", None, os.path.join(home, ".local/share/tavlo")),
                                ("XDG_DATA_HOME", os.path.join(scratch, "xdg"),
                                 os.path.join(scratch, "xdg", "tavlo"))]:
            env = display.env()
            env["HOME"] = home
            env.pop("XDG_DATA_HOME", None)
            if xdg:
                env["XDG_DATA_HOME"] = xdg
            game = Game(os.path.join(prefix, "games/tavlo"), display, env=env)
            game.wait_window()
            opt, table = os.path.join(data, "TAVLO.opt"), os.path.join(data, "GameTable.dat")
            check(os.path.getsize(opt) == 528 and os.path.getsize(table) == 17,
                  f"{what}: the first start made TAVLO.opt and GameTable.dat in {data}")
            check(not os.path.exists(os.path.join(prefix, "share/tavlo/TAVLO.opt")) and
                  not os.path.exists(os.path.join(prefix, "games/TAVLO.opt")),
                  f"{what}: nothing was written into the install")
            second = Game(os.path.join(prefix, "games/tavlo"), display, env=env)
            rc, err = second.wait_exit()
            check(rc == 1 and "already running" in err, f"{what}: a second start is refused "
                                                        f"({rc}, {err.strip()!r})")
            game.proc.send_signal(signal.SIGTERM)
            rc, err = game.wait_exit()
            check(rc == 0, f"{what}: the installed game ends cleanly ({err.strip()!r})")
            check(read_credits(table) == 10000, f"{what}: and saved its balance")
        # A start that finds the files keeps them.
        env = display.env()
        env["HOME"] = home
        env.pop("XDG_DATA_HOME", None)
        data = os.path.join(home, ".local/share/tavlo")
        subprocess.run([os.path.join(prefix, "bin/tavlo-settings"), "set",
                        os.path.join(data, "TAVLO.opt"), "betUnit=20"], check=True,
                       stdout=subprocess.DEVNULL)
        game = Game(os.path.join(prefix, "games/tavlo"), display, env=env)
        game.wait_window()
        game.proc.send_signal(signal.SIGTERM)
        game.wait_exit()
        check(read_opt(os.path.join(data, "TAVLO.opt"))["betUnit"] == 20,
              "a later start uses the player's own settings")

        r = subprocess.run([os.path.join(prefix, "games/tavlo"), "--help"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = r.stdout.decode()
        check(r.returncode == 0 and "--window" in out and os.path.join(data, "TAVLO.opt") in out
              and os.path.join(prefix, "share/tavlo/TAVLO.dat") in out,
              "--help lists the options and the files the installed game uses")
        r = subprocess.run([os.path.join(prefix, "games/tavlo"), "--bogus"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        check(r.returncode == 2 and "--bogus" in r.stderr.decode() and "--window" in r.stderr.decode(),
              "an unknown option gets the usage message and status 2")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def scenario_deb(args):
    """The Debian package holds the game laid out for /usr, and it runs."""
    scratch = tempfile.mkdtemp(prefix="tavlo-deb-")
    display = Display("1024x768x24", True)
    DISPLAYS.append(display)
    try:
        subprocess.run(["cpack", "-G", "DEB", "-B", scratch], cwd=args.build, check=True,
                       stdout=subprocess.DEVNULL)
        debs = [f for f in os.listdir(scratch) if f.endswith(".deb")]
        check(len(debs) == 1, f"cpack made one .deb ({debs})")
        deb = os.path.join(scratch, debs[0])
        info = subprocess.run(["dpkg-deb", "--info", deb], stdout=subprocess.PIPE,
                              check=True).stdout.decode()
        check("libsdl2-2.0-0" in info and "fonts-liberation" in info,
              "the package depends on SDL2 and the font")
        maintainer = [line.split(":", 1)[1].strip() for line in info.splitlines()
                      if line.strip().startswith("Maintainer:")]
        check(maintainer == [args.maintainer],
              f"the Maintainer field is TAVLO_MAINTAINER ({maintainer}, {args.maintainer!r})")
        if shutil.which("lintian"):
            # Errors and warnings fail; the informational tags are printed.
            r = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", deb],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            out = r.stdout.decode()
            print(out, end="")
            tags = [line for line in out.splitlines() if line[:3] in ("E: ", "W: ")]
            check(r.returncode == 0 and not tags, f"lintian finds no error or warning ({tags})")
        else:
            print("note: lintian is not installed; the package is not checked with it")
        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        for rel in ["usr/games/tavlo", "usr/bin/tavlo-settings", "usr/bin/tavlo-pack",
                    "usr/bin/tavlo-sim", "usr/share/tavlo/TAVLO.dat",
                    "usr/share/applications/org.tavlo.Tavlo.desktop",
                    "usr/share/man/man6/tavlo.6.gz", "usr/share/doc/tavlo/copyright",
                    "usr/share/doc/tavlo/changelog.gz"]:
            check(os.path.isfile(os.path.join(root, rel)), f"the package holds /{rel}")
        check(not os.path.exists(os.path.join(root, "usr/bin/tavlo")),
              "the game is in /usr/games only")
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        env = display.env()
        env["HOME"] = home
        env.pop("XDG_DATA_HOME", None)
        game = Game(os.path.join(root, "usr/games/tavlo"), display, env=env)
        game.wait_window()
        # The window's class is the one the menu entry names, so a desktop
        # ties the window to the entry.
        with open(os.path.join(root, "usr/share/applications/org.tavlo.Tavlo.desktop")) as f:
            wm_class = [line.strip().split("=", 1)[1] for line in f
                        if line.startswith("StartupWMClass=")]
        out = subprocess.run(["xprop", "-id", game.window, "WM_CLASS"], env=display.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode()
        check(wm_class == ["tavlo"] and out.strip().endswith('"tavlo"'),
              f"the window's class is the entry's StartupWMClass ({out.strip()!r}, {wm_class})")
        game.proc.send_signal(signal.SIGTERM)
        rc, err = game.wait_exit()
        check(rc == 0 and os.path.isfile(os.path.join(home, ".local/share/tavlo/GameTable.dat")),
              f"the packaged game runs and keeps its files in the data folder ({err.strip()!r})")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def scenario_scaling(args):
    """The same picture whichever way it is scaled: by the CPU into the
    window, or by SDL's renderer (its software one here, which runs the
    texture and render-target path of a graphics card). Sharp differs from
    nearest on a large screen and not on a 640x480 one."""
    def top(size, options=(), renderer=None):
        display = Display(size, False)
        DISPLAYS.append(display)
        folder = GameFolder(args.game, args.bin)
        env = display.env()
        if renderer:
            env["SDL_RENDER_DRIVER"] = renderer
        try:
            game = Game(folder.file("tavlo"), display, options, env)
            game.wait_window()
            shot = display.screenshot()
            game.key("Escape")
            game.wait_exit()
        finally:
            folder.remove()
            display.close()
        # The title panel, above the scrolling message: the same in every
        # run.
        w, h = display.width, display.height
        rows = h * 95 // 480
        return [shot[y * w * 3:(y + 1) * w * 3] for y in range(rows)]

    def off(a, b, tolerance):
        """Channels further apart than the tolerance."""
        return sum(1 for ra, rb in zip(a, b) for i in range(len(ra))
                   if abs(ra[i] - rb[i]) > tolerance)

    cpu = top("1920x1080x24")
    sdl = top("1920x1080x24", renderer="software")
    channels = sum(len(r) for r in cpu)
    bad = off(cpu, sdl, 3)
    check(bad * 1000 < channels, f"1920x1080: SDL's renderer gives the CPU's sharp picture within "
                                 f"rounding ({bad} of {channels} channels off by more than 3)")
    nearest = top("1920x1080x24", ["--scale=nearest"])
    check(off(cpu, nearest, 3) * 20 > channels,
          "1920x1080: sharp scaling is not nearest scaling")
    small = top("640x480x24")
    check(off(small, top("640x480x24", ["--scale=nearest"]), 0) == 0,
          "640x480: sharp scaling is nearest, pixel for pixel")
    # There the renderer shows the CPU's nearest picture one to one.
    check(off(small, top("640x480x24", renderer="software"), 0) == 0,
          "640x480: SDL's renderer gives the same picture, pixel for pixel")


SCENARIOS = {
    "scaling": scenario_scaling,
    "shape": scenario_shape,
    "window": scenario_window,
    "quick-clicks": scenario_quick_clicks,
    "no-display": scenario_no_display,
    "display-lost": scenario_display_lost,
    "window-destroyed": scenario_window_destroyed,
    "mode-storm": scenario_mode_storm,
    "install": scenario_install,
    "deb": scenario_deb,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--maintainer", default="")
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    args = ap.parse_args()
    return e2e.run_scenario(lambda: SCENARIOS[args.scenario](args), STARTED, DISPLAYS)


if __name__ == "__main__":
    sys.exit(main())
