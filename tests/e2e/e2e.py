#!/usr/bin/env python3
"""End-to-end scenarios: the real game under Xvfb at 640x480x16, driven with
xdotool, its sound sent to SDL's disk audio driver, its files read back with
an independent reader of their layouts."""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

PAIRS = [None, (1, 6), (1, 5), (1, 4), (1, 3), (1, 2), (2, 6), (2, 5), (2, 4), (2, 3),
         (3, 6), (3, 5), (3, 4), (4, 6), (4, 5), (5, 6)]
# Centres of board cells on the 640x480 screen, by pair index.
# Board cells by row (smaller horse) and column, as the game's hit test has
# them; the three that older scenarios name keep their points.
_COLUMNS = [(45, 126), (128, 209), (210, 291), (293, 374), (375, 456)]
_ROWS = [(202, 237), (240, 275), (277, 311), (314, 349), (357, 385)]
CELL_CENTRE = {}
_pair = 1
for _row in range(5):
    for _col in range(5 - _row):
        CELL_CENTRE[_pair] = ((_COLUMNS[_col][0] + _COLUMNS[_col][1]) // 2,
                              (_ROWS[_row][0] + _ROWS[_row][1]) // 2)
        _pair += 1
CELL_CENTRE.update({1: (85, 219), 7: (168, 257), 12: (250, 294)})
# The whole board cell area on the screen.
BOARD_AREA = (45, 202, 456, 385)
W, H = 640, 480


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)
    print("  ok:", what)


# --- the two files, read with their own layouts ---

def i32(b, off):
    return struct.unpack_from("<i", b, off)[0]


def read_opt(path):
    with open(path, "rb") as f:
        b = f.read()
    if len(b) != 528:
        raise Failure(f"TAVLO.opt is {len(b)} bytes, not 528")
    return {
        "creditCeiling": i32(b, 0),
        "minRoundBet": i32(b, 8),
        "betUnit": i32(b, 20),
        "takenSoFar": i32(b, 114),
        "givenSoFar": i32(b, 118),
        "lastOdds": [None] + [i32(b, 332 + 4 * k) for k in range(15)],
        "lastBets": [None] + [i32(b, 392 + 4 * k) for k in range(15)],
        "lastWinningPair": i32(b, 464),
        "resultHistory": [None] + [i32(b, 468 + 4 * k) for k in range(15)],
        "raw": b,
    }


def read_credits(path):
    with open(path, "rb") as f:
        b = f.read()
    if len(b) != 17:
        raise Failure(f"GameTable.dat is {len(b)} bytes, not 17")
    return i32(b, 9)


# --- display, game folder and game process ---

class Display:
    """An Xvfb screen, WIDTHxHEIGHTxDEPTH, without a window manager."""

    def __init__(self, size=f"{W}x{H}x16"):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        num = b""
        deadline = time.time() + 20
        while not num.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            num += chunk
        os.close(r)
        if not num.strip():
            raise Failure("Xvfb did not start")
        self.name = ":" + num.decode().strip()
        # Named as ready, but a screen just given up by another server may
        # refuse a client for a moment: wait until one gets through.
        deadline = time.time() + 10
        while time.time() < deadline:
            if subprocess.run(["xprop", "-root", "-display", self.name],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.1)

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.name
        return e

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class GameFolder:
    """A scratch game folder: the program, its pack and fresh settings."""

    def __init__(self, game_dir, bin_dir, base=None):
        self.path = tempfile.mkdtemp(prefix="tavlo-e2e-", dir=base)
        shutil.copy2(os.path.join(game_dir, "tavlo"), self.path)
        for name in ("TAVLO.dat", "tavlo.bmp"):  # the pack and the window's icon
            if os.path.exists(os.path.join(game_dir, name)):
                shutil.copy2(os.path.join(game_dir, name), self.path)
        subprocess.run([os.path.join(bin_dir, "tavlo-settings"), "init", self.path], check=True,
                       stdout=subprocess.DEVNULL)
        self.audio = os.path.join(self.path, "audio.raw")

    def file(self, name):
        return os.path.join(self.path, name)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


# Every game started, so that a failed scenario leaves none running.
STARTED = []


# Runs a program as the user nobody (the tests that need a second user run as
# root).
AS_NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]


def is_root():
    return os.geteuid() == 0


def mount_tmpfs(size):
    path = tempfile.mkdtemp(prefix="tavlo-e2e-mnt-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", path],
                   check=True)
    return path


def unmount(path):
    subprocess.run(["umount", "-l", path], check=False)
    os.rmdir(path)


def answer_boxes(game, timeout=20):
    """Gives every message box the keyboard (there is no window manager to do
    so) and answers it, until the game ends. True if a box was answered while
    the game still ran."""
    answered = False
    deadline = time.time() + timeout
    while game.proc.poll() is None and time.time() < deadline:
        time.sleep(0.5)
        for w in game.x("search", "--onlyvisible", "--name", "", check_rc=False).split():
            if w == game.window:
                continue
            answered = answered or game.proc.poll() is None
            game.x("windowfocus", "--sync", w, check_rc=False)
            game.x("key", "Return", check_rc=False)
    return answered


class Game:
    def __init__(self, folder, display, audio=True, user=None):
        env = display.env()
        if audio:
            env["SDL_AUDIODRIVER"] = "disk"
            env["SDL_DISKAUDIOFILE"] = folder.audio
        else:
            env["SDL_AUDIODRIVER"] = "dummy"
        self.display = display
        self.env = env
        prefix = AS_NOBODY if user == "nobody" else []
        self.proc = subprocess.Popen(prefix + [folder.file("tavlo")], cwd="/", env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        STARTED.append(self.proc)
        self.window = None

    def x(self, *args, check_rc=True):
        return subprocess.run(["xdotool", *args], env=self.env, check=check_rc,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()

    def wait_window(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise Failure(f"the game ended early with status {self.proc.returncode}: "
                              f"{self.proc.stderr.read().decode().strip()}")
            out = self.x("search", "--name", "^TAVLO$", check_rc=False).split()
            if out:
                self.window = out[0]
                self.x("windowfocus", "--sync", self.window, check_rc=False)
                time.sleep(0.5)
                return
            time.sleep(0.1)
        raise Failure("the game window did not appear")

    def key(self, name, hold=0.15):
        self.x("keydown", name)
        time.sleep(hold)
        self.x("keyup", name)
        time.sleep(0.1)

    def click(self, pair, button=1, hold=0.12):
        x, y = CELL_CENTRE[pair]
        self.x("mousemove", str(x), str(y))
        time.sleep(0.1)
        self.x("mousedown", str(button))
        time.sleep(hold)  # several frames, well under the 11-frame repeat pause
        self.x("mouseup", str(button))
        time.sleep(0.15)

    def screenshot(self):
        out = subprocess.run(["import", "-display", self.display.name, "-window", "root",
                              "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
        if len(out) != W * H * 3:
            raise Failure(f"screenshot has {len(out)} bytes")
        return out

    def wait_exit(self, timeout=20):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the game did not end")
        err = self.proc.stderr.read().decode()
        return self.proc.returncode, err


def region(shot, box):
    x0, y0, x1, y1 = box
    return b"".join(shot[(y * W + x0) * 3:(y * W + x1) * 3] for y in range(y0, y1))


def not_empty(shot):
    colours = {shot[i:i + 3] for i in range(0, len(shot), 3 * 97)}
    return len(colours) > 8


def wait_race_over(game, timeout=120):
    """The race is over when the top of the picture stops changing: the camera
    rests on the finish and the horses stand still (only the figures blink,
    lower down)."""
    top = (0, 0, W, 190)
    still = 0
    last = region(game.screenshot(), top)
    deadline = time.time() + timeout
    while time.time() < deadline:
        time.sleep(0.5)
        now = region(game.screenshot(), top)
        still = still + 1 if now == last else 0
        last = now
        if still >= 3:
            return
    raise Failure("the race did not finish")


def audio_has_sound(path, start):
    with open(path, "rb") as f:
        f.seek(start)
        data = f.read()
    return len(data) > 0 and any(data)


# --- scenarios ---

def scenario_round(args, display):
    folder = GameFolder(args.game, args.bin)
    try:
        opt = read_opt(folder.file("TAVLO.opt"))
        unit = opt["betUnit"]
        game = Game(folder, display)
        game.wait_window()
        time.sleep(3)  # let the preparation cue finish
        board = game.screenshot()
        check(not_empty(board), "the board screenshot is not empty")
        sound_from = os.path.getsize(folder.audio) if os.path.exists(folder.audio) else 0

        game.click(1)
        time.sleep(0.5)
        staked = game.screenshot()
        check(region(board, BOARD_AREA) != region(staked, BOARD_AREA),
              "the board's cell area changes after a stake")
        time.sleep(1.0)
        check(audio_has_sound(folder.audio, sound_from), "the audio file holds sound after the stake")
        game.click(7)
        game.click(7)
        game.click(7, button=3)  # take one back
        stake_total = 2 * unit
        check(stake_total >= opt["minRoundBet"], "the stakes allow a race")

        game.key("Return")
        time.sleep(2)
        check(not_empty(game.screenshot()), "the race screenshot is not empty")
        wait_race_over(game)
        check(not_empty(game.screenshot()), "the result screenshot is not empty")
        game.key("Return")
        time.sleep(1.5)
        recap = game.screenshot()
        check(not_empty(recap), "the recap screenshot is not empty")
        game.key("Return")
        time.sleep(1.5)
        check(not_empty(game.screenshot()), "the board screenshot after the round is not empty")
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"Esc in betting ends the game with status 0 (got {rc}, {err.strip()!r})")

        opt = read_opt(folder.file("TAVLO.opt"))
        check(opt["lastBets"][1] == unit and opt["lastBets"][7] == unit,
              f"lastBets holds the stakes ({opt['lastBets'][1:]})")
        check(sum(opt["lastBets"][1:]) == stake_total, "no other stakes were recorded")
        pair = opt["lastWinningPair"]
        check(1 <= pair <= 15, f"lastWinningPair {pair} is a pair")
        hist = opt["resultHistory"]
        check((hist[1], hist[6]) == PAIRS[pair] and hist[11] == opt["lastOdds"][pair],
              "resultHistory's newest entry agrees with lastWinningPair")
        win = opt["lastBets"][pair] * opt["lastOdds"][pair]
        credits = read_credits(folder.file("GameTable.dat"))
        check(credits == 10000 - stake_total + win,
              f"GameTable.dat holds the balance ({credits} = 10000 - {stake_total} + {win})")
    finally:
        folder.remove()


def scenario_esc_refund(args, display):
    folder = GameFolder(args.game, args.bin)
    try:
        game = Game(folder, display, audio=False)
        game.wait_window()
        before = game.screenshot()
        game.click(1)
        game.click(12)
        time.sleep(0.3)
        check(region(before, BOARD_AREA) != region(game.screenshot(), BOARD_AREA),
              "the stakes show on the board")
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"Esc ends the game with status 0 ({err.strip()!r})")
        check(read_credits(folder.file("GameTable.dat")) == 10000,
              "the stakes were given back: GameTable.dat holds 10000")
    finally:
        folder.remove()


def scenario_two_starts(args, display):
    folder = GameFolder(args.game, args.bin)
    try:
        a = Game(folder, display, audio=False)
        b = Game(folder, display, audio=False)
        time.sleep(4)
        alive = [g for g in (a, b) if g.proc.poll() is None]
        ended = [g for g in (a, b) if g.proc.poll() is not None]
        check(len(alive) == 1 and len(ended) == 1, "exactly one of two starts runs")
        rc, err = ended[0].wait_exit()
        check(rc == 1 and len(err.strip().splitlines()) == 1,
              f"the refused start ends with status 1 and one line ({err.strip()!r})")
        check(f"the game is already running in {folder.path}" in err,
              "the line says the game runs in that folder")
        alive[0].proc.send_signal(signal.SIGTERM)
        rc, _ = alive[0].wait_exit()
        check(rc == 0, "the running one ends cleanly on a close request")
        check(read_credits(folder.file("GameTable.dat")) == 10000, "and saved its balance")
    finally:
        folder.remove()


def scenario_bad_files(args, display):
    def truncate(name, n):
        return lambda f: open(f.file(name), "r+b").truncate(n)

    def remove(name):
        return lambda f: os.remove(f.file(name))

    def make_dir(name):
        def do(f):
            os.remove(f.file(name))
            os.mkdir(f.file(name))
        return do

    def garbage(name, n):
        def do(f):
            with open(f.file(name), "wb") as out:
                out.write(os.urandom(n))
        return do

    # What is spoilt, how, the file the message must name, and whether the
    # way out must replace a file that is in the way.
    cases = [
        ("TAVLO.opt missing", remove("TAVLO.opt"), "TAVLO.opt", False),
        ("GameTable.dat missing", remove("GameTable.dat"), "GameTable.dat", False),
        ("TAVLO.opt short", truncate("TAVLO.opt", 300), "TAVLO.opt", True),
        ("TAVLO.opt garbage of the wrong size", garbage("TAVLO.opt", 97), "TAVLO.opt", True),
        ("TAVLO.opt unreadable (a folder)", make_dir("TAVLO.opt"), "TAVLO.opt", True),
        ("TAVLO.opt too long", garbage("TAVLO.opt", 4096), "TAVLO.opt", True),
    ]
    for what, spoil, named, replace in cases:
        folder = GameFolder(args.game, args.bin)
        try:
            spoil(folder)
            before = {n: open(folder.file(n), "rb").read()
                      for n in ("TAVLO.opt", "GameTable.dat") if os.path.isfile(folder.file(n))}
            game = Game(folder, display, audio=False)
            # The message also goes into a message box: give it the keyboard
            # (there is no window manager to do so) and answer it.
            deadline = time.time() + 20
            while game.proc.poll() is None and time.time() < deadline:
                time.sleep(0.5)
                for w in game.x("search", "--onlyvisible", "--name", "", check_rc=False).split():
                    game.x("windowfocus", "--sync", w, check_rc=False)
                    game.x("key", "Return", check_rc=False)
            rc, err = game.wait_exit(5)
            check(rc != 0, f"{what}: the start-up ends with a non-zero status")
            check(named in err and "tavlo-settings init" in err,
                  f"{what}: the message names the file and how to make one ({err.strip()!r})")
            check(("aside" in err) == replace,
                  f"{what}: the way out moves the file aside only when one is in the way")
            after = {n: open(folder.file(n), "rb").read()
                     for n in ("TAVLO.opt", "GameTable.dat") if os.path.isfile(folder.file(n))}
            check(before == after, f"{what}: neither file was written")
        finally:
            folder.remove()


def scenario_close_states(args, display):
    def board(game):
        pass

    def scroll(game):
        game.key("Return", hold=0.05)  # no stakes: scrolls to the recap page

    def race(game):
        game.click(1)
        game.key("Return")
        time.sleep(3)

    def race_all(game):
        # Every pair staked: the race is certain to pay, and the close comes
        # well into it.
        for pair in range(1, 16):
            game.click(pair)
        game.key("Return")
        time.sleep(9)

    def result(game):
        race(game)
        wait_race_over(game)

    def recap(game):
        result(game)
        game.key("Return")
        time.sleep(1.5)

    for name, reach in [("board", board), ("scroll", scroll), ("race", race),
                        ("race on every pair", race_all), ("result", result), ("recap", recap)]:
        folder = GameFolder(args.game, args.bin)
        try:
            game = Game(folder, display, audio=False)
            game.wait_window()
            time.sleep(1)
            reach(game)
            game.proc.send_signal(signal.SIGTERM)
            rc, err = game.wait_exit()
            check(rc == 0 and not err.strip(),
                  f"a close request in the {name} state ends cleanly ({rc}, {err.strip()!r})")
            opt = read_opt(folder.file("TAVLO.opt"))
            credits = read_credits(folder.file("GameTable.dat"))
            win = 0
            raced = name not in ("board", "scroll")
            if raced:
                staked = sum(opt["lastBets"][1:])
                want = opt["betUnit"] * (15 if name == "race on every pair" else 1)
                check(staked == want, f"the {name} round was raced with its stakes")
                # A race under way is run to its finish, and once the race is
                # over its win is kept, though the next round would have
                # paid it.
                pair = opt["lastWinningPair"]
                check(1 <= pair <= 15, f"the {name} close recorded the race's pair ({pair})")
                win = opt["lastBets"][pair] * opt["lastOdds"][pair]
                if name == "race on every pair":
                    check(win > 0, "a race on every pair pays, closed or not")
            else:
                staked = 0
            check(credits == 10000 - staked + win,
                  f"the {name} shutdown saved the balance ({credits} = 10000 - {staked} + {win})")
        finally:
            folder.remove()


def scenario_tools_wait(args, display):
    """The settings tool keeps off the files while the game runs."""
    folder = GameFolder(args.game, args.bin)
    tool = os.path.join(args.bin, "tavlo-settings")
    opt_path = folder.file("TAVLO.opt")
    try:
        game = Game(folder, display, audio=False)
        game.wait_window()
        before = open(opt_path, "rb").read()
        unit = read_opt(opt_path)["betUnit"]
        for cmd in (["set", opt_path, "betUnit=50"], ["init", folder.path, "--force"]):
            r = subprocess.run([tool, *cmd], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=20)
            err = r.stderr.decode()
            check(r.returncode == 1 and
                  f"the game is running in {folder.path}; quit it first" in err,
                  f"{cmd[0]} is refused while the game runs ({r.returncode}, {err.strip()!r})")
            check(open(opt_path, "rb").read() == before, f"{cmd[0]} left TAVLO.opt alone")
        game.click(1)
        time.sleep(0.3)
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"the game ends cleanly ({err.strip()!r})")
        opt = read_opt(opt_path)
        check(opt["betUnit"] == unit and opt["lastBets"][1] == unit,
              "the file is as the game wrote it: its settings and its stake")
        r = subprocess.run([tool, "set", opt_path, "betUnit=50"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=20)
        check(r.returncode == 0 and read_opt(opt_path)["betUnit"] == 50,
              "once the game has ended, set changes the file")
    finally:
        folder.remove()


def scenario_full_folder(args, display):
    """The disk fills while the game runs: the exit save fails, says so in a
    box and on stderr, keeps the old files and ends with a failure status."""
    if not is_root():
        print("  skipped: needs root to mount a small tmpfs")
        return
    need = sum(os.path.getsize(os.path.join(args.game, n)) for n in ("tavlo", "TAVLO.dat")
               if os.path.exists(os.path.join(args.game, n)))
    mnt = mount_tmpfs(need + 512 * 1024)
    try:
        folder = GameFolder(args.game, args.bin, base=mnt)
        game = Game(folder, display, audio=False)
        game.wait_window()
        time.sleep(1)
        names = ("TAVLO.opt", "GameTable.dat")
        before = {n: open(folder.file(n), "rb").read() for n in names}
        with open(os.path.join(mnt, "filler"), "wb") as f:
            try:
                while True:
                    f.write(b"\0" * 65536)
                    f.flush()
            except OSError:
                pass
        game.click(1)
        time.sleep(0.3)
        game.key("Escape")
        shown = answer_boxes(game)
        rc, err = game.wait_exit(5)
        check(rc != 0, f"the exit status is not 0 ({rc}, {err.strip()!r})")
        check("the disk is full" in err and ("TAVLO.opt" in err or "GameTable.dat" in err),
              f"stderr names the file and the cause ({err.strip()!r})")
        check(shown, "a message box tells of the failed save")
        after = {n: open(folder.file(n), "rb").read() for n in names}
        check(before == after, "the old files are intact")
        icon = ["tavlo.bmp"] if os.path.exists(os.path.join(args.game, "tavlo.bmp")) else []
        # The journal is a file of the game's own, as far as the disk let it go.
        left = sorted(n for n in os.listdir(folder.path) if n != "TAVLO.journal")
        check(left == sorted(["tavlo", "TAVLO.dat", ".tavlo.lock", *names, *icon]),
              f"no temporary file is left ({left})")
    finally:
        unmount(mnt)


def scenario_locks(args, display):
    """The lock tells the truth: each way of not getting it has its message."""
    if not is_root():
        print("  skipped: needs root for a read-only file system and a second user")
        return

    def start_refused(folder, user=None):
        game = Game(folder, display, audio=False, user=user)
        return game.wait_exit()

    # A read-only file system.
    mnt = mount_tmpfs("64m")
    try:
        folder = GameFolder(args.game, args.bin, base=mnt)
        os.remove(folder.file(".tavlo.lock"))  # left by init; an existing one would serve
        subprocess.run(["mount", "-o", "remount,ro", mnt], check=True)
        rc, err = start_refused(folder)
        check(rc == 3 and "the file system is read-only" in err and folder.path in err
              and len(err.strip().splitlines()) == 1,
              f"read-only file system: status 3 and its cause ({rc}, {err.strip()!r})")
    finally:
        unmount(mnt)

    # A folder the user may not write in.
    folder = GameFolder(args.game, args.bin)
    try:
        os.remove(folder.file(".tavlo.lock"))
        os.chmod(folder.path, 0o555)
        rc, err = start_refused(folder, user="nobody")
        check(rc == 3 and "permission denied (the folder is not writable by you)" in err,
              f"unwritable folder: status 3 and its cause ({rc}, {err.strip()!r})")
    finally:
        os.chmod(folder.path, 0o755)
        folder.remove()

    # A lock file another user left in a shared folder: it serves.
    folder = GameFolder(args.game, args.bin)
    try:
        lock = folder.file(".tavlo.lock")
        open(lock, "w").close()
        os.chmod(lock, 0o644)  # root's, only readable by nobody
        for n in ("TAVLO.opt", "GameTable.dat"):
            os.chmod(folder.file(n), 0o666)
        os.chmod(folder.path, 0o777)
        game = Game(folder, display, audio=False, user="nobody")
        game.wait_window()
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"another user's lock file: the game runs and ends cleanly ({rc}, "
                       f"{err.strip()!r})")
        check(read_credits(folder.file("GameTable.dat")) == 10000, "and saves its files")
    finally:
        folder.remove()


def run_scenario(body, started, displays):
    """Runs one scenario; whatever happens, no game it started keeps running
    and its displays close. Returns the exit status."""
    try:
        body()
    except Failure as e:
        print("FAILED:", e)
        return 1
    finally:
        for proc in started:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        for d in displays:
            d.close()
    print("passed")
    return 0


def peak_memory_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run_for_memory(folder, display):
    """Starts the game, lets it load and show the board, reads its peak
    memory and ends it with Esc: (peak kB, exit status, its own lines)."""
    game = Game(folder, display)
    game.wait_window()
    time.sleep(2)
    peak = peak_memory_kb(game.proc.pid)
    game.key("Escape")
    rc, err = game.wait_exit()
    return peak, rc, [line for line in err.splitlines() if line.startswith("tavlo:")]


def scenario_hostile_pack(args, display):
    """A pack with a 1,080-byte picture that declares 100000 x 100000 pixels
    and a sound at 1 Hz: each is refused with one line, the game plays on,
    and its memory stays within twice that of our own pack."""
    work = tempfile.mkdtemp(prefix="tavlo-e2e-pack-")
    pack_tool = os.path.join(args.bin, "tavlo-pack")
    try:
        ours = os.path.join(args.game, "TAVLO.dat")
        listing = subprocess.run([pack_tool, "list", ours], check=True,
                                 stdout=subprocess.PIPE).stdout.decode()
        names = [line.split("\t")[0] for line in listing.splitlines() if line.strip()]
        subprocess.run([pack_tool, "extract", ours, *names, "-o", work], check=True,
                       stdout=subprocess.DEVNULL)
        bomb = bytearray(1080)
        bomb[0:2] = b"BM"
        struct.pack_into("<IHHI", bomb, 2, 1080, 0, 0, 1078)
        struct.pack_into("<IiiHHIIiiII", bomb, 14, 40, 100000, 100000, 1, 8, 1, 2, 0, 0, 256, 0)
        bomb[1079] = 1  # the end of the picture
        with open(os.path.join(work, "back.bmp"), "wb") as f:
            f.write(bomb)
        n = 200000
        fmt = struct.pack("<HHIIHH", 1, 1, 1, 1, 1, 8)  # PCM, mono, 1 Hz, 8-bit
        with open(os.path.join(work, "win.wav"), "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 36 + n) + b"WAVE" + b"fmt " +
                    struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", n) + b"\x80" * n)
        hostile = os.path.join(work, "hostile.dat")
        subprocess.run([pack_tool, "create", hostile, *[os.path.join(work, m) for m in names]],
                       check=True, stdout=subprocess.DEVNULL)

        folder = GameFolder(args.game, args.bin)
        try:
            base, rc, lines = run_for_memory(folder, display)
            check(rc == 0 and not lines, f"our pack: a clean run ({rc}, {lines})")
        finally:
            folder.remove()
        folder = GameFolder(args.game, args.bin)
        try:
            shutil.copy(hostile, folder.file("TAVLO.dat"))
            peak, rc, lines = run_for_memory(folder, display)
            check(rc == 0, f"the hostile pack: the game plays on and ends cleanly ({rc})")
            check(len(lines) == 2, f"one line for each refused entry ({lines})")
            check(any("back.bmp" in line and "100000 x 100000" in line for line in lines),
                  "the picture's line names it and its size")
            check(any("win.wav" in line and "1 Hz" in line for line in lines),
                  "the sound's line names it and its rate")
            check(peak <= 2 * base, f"peak memory {peak // 1024} MB, within twice our pack's "
                                    f"{base // 1024} MB")
        finally:
            folder.remove()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def scenario_full_tmpdir(args, display):
    """TMPDIR names a full file system: the pack's entries go to /tmp, and
    the game shows its pictures without a complaint."""
    if not is_root():
        print("  skipped: needs root to mount a small tmpfs")
        return
    mnt = mount_tmpfs(64 * 1024)
    keep = os.environ.get("TMPDIR")
    try:
        with open(os.path.join(mnt, "filler"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError:
                pass
        folder = GameFolder(args.game, args.bin)
        try:
            os.environ["TMPDIR"] = mnt
            game = Game(folder, display, audio=False)
            game.wait_window()
            time.sleep(1.5)
            check(not_empty(game.screenshot()), "the board is drawn from the pack")
            game.key("Escape")
            rc, err = game.wait_exit()
            check(rc == 0, f"the game ends cleanly ({rc})")
            check("temporary" not in err, f"no entry failed to be extracted ({err.strip()!r})")
        finally:
            folder.remove()
    finally:
        if keep is None:
            os.environ.pop("TMPDIR", None)
        else:
            os.environ["TMPDIR"] = keep
        unmount(mnt)


SCENARIOS = {
    "tools-wait": scenario_tools_wait,
    "full-folder": scenario_full_folder,
    "locks": scenario_locks,
    "round": scenario_round,
    "esc-refund": scenario_esc_refund,
    "two-starts": scenario_two_starts,
    "bad-files": scenario_bad_files,
    "close-states": scenario_close_states,
    "hostile-pack": scenario_hostile_pack,
    "full-tmpdir": scenario_full_tmpdir,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    args = ap.parse_args()
    display = Display()
    return run_scenario(lambda: SCENARIOS[args.scenario](args, display), STARTED, [display])


if __name__ == "__main__":
    sys.exit(main())
