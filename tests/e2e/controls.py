#!/usr/bin/env python3
"""End-to-end scenarios for the player's controls: the help page and the
signs on screen at 640x480 and 1920x1080 against the headless render of the
same state (tavlo-frames --sign), a round played with the keyboard alone, and the window that
remembers its size. Run like e2e.py: controls.py --game DIR --bin DIR
[--shots DIR] SCENARIO."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import desktop
import e2e
from desktop import DISPLAYS, STARTED, Display, Game
from e2e import Failure, GameFolder, check, read_credits, read_opt

BACK_W, BACK_H = 496, 384


def picture_rect(width, height):
    """Where the 4:3 picture lies on a screen of this size."""
    if width * 3 >= height * 4:
        w = height * 4 // 3
        return ((width - w) // 2, 0, w, height)
    h = width * 3 // 4
    return (0, (height - h) // 2, width, h)


def png_rgb(path, width, height):
    out = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    if len(out) != width * height * 3:
        raise Failure(f"{path} is not {width}x{height}")
    return out


def save_png(rgb, width, height, path):
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "rgb:-", path],
                   input=rgb, check=True)


def to_back_buffer(shot, width, rect):
    """The screenshot's picture sampled back to the back buffer's pixels."""
    px, py, pw, ph = rect
    out = bytearray(BACK_W * BACK_H * 3)
    for by in range(BACK_H):
        # The first screen row the stretch fills from this row.
        sy = py + (by * ph + BACK_H - 1) // BACK_H
        for bx in range(BACK_W):
            sx = px + (bx * pw + BACK_W - 1) // BACK_W
            i = (sy * width + sx) * 3
            o = (by * BACK_W + bx) * 3
            out[o:o + 3] = shot[i:i + 3]
    return bytes(out)


def bright(rgb, i):
    return rgb[i] > 200 and rgb[i + 1] > 200 and rgb[i + 2] > 200


def yellow(rgb, i):
    return rgb[i] > 200 and rgb[i + 1] > 200 and rgb[i + 2] < 100


def lit_pixels(rgb, box, lit=bright):
    x0, y0, x1, y1 = box
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1)
            if lit(rgb, (y * BACK_W + x) * 3)}


def text_overlap(a, b, box, lit=bright):
    """How well the white text of two pictures of the back buffer's size
    lies on the same pixels in the box, a pixel either way allowed for the
    stretch's rounding: the smaller of the two shares found in the other
    (1.0 is the same text), and how many pixels are lit."""
    la, lb = lit_pixels(a, box, lit), lit_pixels(b, box, lit)

    def near(p, others):
        return any((p[0] + dx, p[1] + dy) in others for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    if not la or not lb:
        return 0.0, len(la | lb)
    share_a = sum(near(p, lb) for p in la) / len(la)
    share_b = sum(near(p, la) for p in lb) / len(lb)
    return min(share_a, share_b), len(la | lb)


def mean_level(rgb, box, width=BACK_W):
    x0, y0, x1, y1 = box
    total = n = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            i = (y * width + x) * 3
            total += rgb[i] + rgb[i + 1] + rgb[i + 2]
            n += 3
    return total / n


def headless_sign(args, folder, sign):
    """A sign as the headless platform draws it over the first board."""
    out = tempfile.mkdtemp(prefix="tavlo-e2e-frames-")
    subprocess.run([os.path.join(args.bin, "tavlo-frames"), "--pack", folder.file("TAVLO.dat"),
                    "--opt", folder.file("TAVLO.opt"), "--out", out, "--frames", "3", "--text",
                    "--sign", sign], check=True, stdout=subprocess.DEVNULL)
    rgb = png_rgb(os.path.join(out, "frame-00003.png"), BACK_W, BACK_H)
    subprocess.run(["rm", "-rf", out], check=True)
    return rgb


# Each sign: the keys that show it, where it is in back-buffer pixels, the
# colour of its text and how many of its pixels at least are lit. The boxes
# hold the sign's text; the board under it differs from run to run with the
# odds, so only the sign's own colour is compared. The help page's text
# block keeps clear of the board's figures.
SIGNS = [
    ("hint", [], (0, 0, 200, 30), yellow, 300),
    ("help", ["F1"], (10, 24, 486, 300), bright, 2000),
    ("volume", ["space", "minus"], (380, 0, 496, 30), bright, 150),
    ("paused", ["p"], (150, 146, 350, 188), yellow, 500),
]


def scenario_help(args):
    """The first start's hint, the help page (F1), the level (-) and PAUSED (P)
    on screens of 640x480 and 1920x1080, as the headless render draws them;
    any key closes the help page."""
    for size in ["640x480", "1920x1080"]:
        display = Display(size + "x24", False)
        DISPLAYS.append(display)
        folder = GameFolder(args.game, args.bin)
        try:
            wants = {name: headless_sign(args, folder, name) for name, *_ in SIGNS}
            game = Game(folder.file("tavlo"), display)
            game.wait_window()
            rect = picture_rect(display.width, display.height)
            board = to_back_buffer(display.screenshot(), display.width, rect)
            for name, keys, box, lit, least in SIGNS:
                for k in keys:
                    game.key(k)
                time.sleep(0.4)
                shot = display.screenshot()
                if name == "help" and args.shots:
                    save_png(shot, display.width, display.height,
                             os.path.join(args.shots, f"help-{size}.png"))
                got = to_back_buffer(shot, display.width, rect)
                overlap, count = text_overlap(got, wants[name], box, lit)
                check(count > least and overlap > 0.9,
                      f"{size}: {name} shows as the headless render draws it "
                      f"({overlap:.2f} of {count} lit pixels shared)")
                if name == "help":
                    check(mean_level(got, (0, 0, BACK_W, BACK_H)) <
                          mean_level(board, (0, 0, BACK_W, BACK_H)) * 0.6,
                          f"{size}: the page is a dark panel over the board")
            game.key("p")
            game.key("F1")
            game.key("Return")  # closes the page, and does not start a race
            time.sleep(0.4)
            after = to_back_buffer(display.screenshot(), display.width, rect)
            overlap, _ = text_overlap(after, wants["help"], SIGNS[1][2])
            check(overlap < 0.5, f"{size}: a key closes the page ({overlap:.2f} left)")
            game.key("Escape")
            rc, err = game.wait_exit()
            check(rc == 0, f"{size}: Esc on the board still leaves at once ({err.strip()!r})")
            check(os.path.exists(folder.file("tavlo.prefs")), f"{size}: the preferences are kept")
        finally:
            folder.remove()
            display.close()


def changed(a, b, box, width):
    x0, y0, x1, y1 = box
    n = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            i = (y * width + x) * 3
            n += a[i:i + 3] != b[i:i + 3]
    return n


def scenario_signs(args):
    """PAUSED, the sound's level and the fast race show, and go."""
    display = Display("640x480x24", False)
    DISPLAYS.append(display)
    folder = GameFolder(args.game, args.bin)
    try:
        game = Game(folder.file("tavlo"), display)
        game.wait_window()
        time.sleep(10)  # the first start's hint has gone

        # The level: top right, for two seconds.
        level_box = (500, 0, 640, 30)
        plain = display.screenshot()
        game.key("minus")
        time.sleep(0.2)
        shown = display.screenshot()
        check(changed(plain, shown, level_box, 640) > 100, "the volume's sign shows")
        time.sleep(2.5)
        check(changed(plain, display.screenshot(), level_box, 640) < 50,
              "the volume's sign goes after two seconds")
        # PAUSED in the middle, the picture frozen under it.
        pause_box = (180, 170, 460, 240)
        game.key("p")
        time.sleep(0.3)
        paused = display.screenshot()
        check(changed(plain, paused, pause_box, 640) > 300, "PAUSED shows")
        time.sleep(1.0)
        check(display.screenshot() == paused, "nothing moves while paused")
        game.key("p")
        time.sleep(0.3)
        check(changed(plain, display.screenshot(), pause_box, 640) < 300, "P resumes")
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"the game ends ({err.strip()!r})")
        with open(folder.file("tavlo.prefs")) as f:
            prefs = f.read()
        check("volume=90" in prefs, f"the volume is kept ({prefs.strip()!r})")
    finally:
        folder.remove()
        display.close()


def scenario_keyboard_round(args):
    """A whole round with the keyboard alone: arrows, Insert, Delete, Enter,
    Tab for a fast race, and the win paid."""
    display = Display("640x480x24", False)
    DISPLAYS.append(display)
    folder = GameFolder(args.game, args.bin)
    try:
        unit = read_opt(folder.file("TAVLO.opt"))["betUnit"]
        start = read_credits(folder.file("GameTable.dat"))
        game = Game(folder.file("tavlo"), display)
        game.wait_window()
        # Every pair at once, so that the race is surely won: the hand walks
        # the triangle row by row.
        game.key("Right")  # shows the hand on the first cell
        for row in range(5):
            for col in range(5 - row):
                game.key("Insert")
                if col < 4 - row:
                    game.key("Right")
            if row < 4:
                game.key("Down")
                for _ in range(4 - row):
                    game.key("Left")
        # One taken back again from the last cell.
        game.key("Insert")
        game.key("Delete")
        game.key("Return")
        desktop.x(display, "keydown", "Tab")
        time.sleep(12)
        desktop.x(display, "keyup", "Tab")
        time.sleep(3)
        for _ in range(2):
            game.key("Return")
            time.sleep(2.5)
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"the game ends ({err.strip()!r})")
        opt = read_opt(folder.file("TAVLO.opt"))
        check(opt["lastBets"][1:] == [unit] * 15, f"one unit on every pair ({opt['lastBets'][1:]})")
        won = opt["lastOdds"][opt["lastWinningPair"]] * unit
        credits = read_credits(folder.file("GameTable.dat"))
        check(credits == start - 15 * unit + won,
              f"the win is paid: {start} - {15 * unit} + {won} = {credits}")
    finally:
        folder.remove()
        display.close()


def window_size(display, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", window], env=display.env(),
                         stdout=subprocess.PIPE, check=True).stdout.decode()
    for line in out.splitlines():
        if "Geometry:" in line:
            w, h = line.split(":")[1].strip().split("x")
            return int(w), int(h)
    raise Failure("no geometry")


def scenario_window_memory(args):
    """The window keeps the size the player gave it across F11 and a
    restart, and is never smaller than 320x240."""
    display = Display("1920x1080x24", True)
    DISPLAYS.append(display)
    folder = GameFolder(args.game, args.bin)
    try:
        game = Game(folder.file("tavlo"), display, ["--window"])
        game.wait_window()
        desktop.x(display, "windowsize", "--sync", game.window, "900", "700")
        desktop.x(display, "windowmove", "--sync", game.window, "300", "200")
        time.sleep(0.5)
        check(window_size(display, game.window) == (900, 700), "the player makes it 900x700")
        placed = game.geometry()
        game.key("F11")
        time.sleep(1.0)
        check(window_size(display, game.window) == (1920, 1080), "F11: the full screen")
        game.key("F11")
        time.sleep(1.0)
        check(window_size(display, game.window) == (900, 700),
              f"F11 again: back to 900x700 ({window_size(display, game.window)})")
        check(game.geometry() == placed, f"...where it was ({game.geometry()}, {placed})")
        desktop.x(display, "windowsize", "--sync", game.window, "100", "100", check_rc=False)
        time.sleep(0.5)
        w, h = window_size(display, game.window)
        check(w >= 320 and h >= 240, f"never below 320x240 ({w}x{h})")
        desktop.x(display, "windowsize", "--sync", game.window, "900", "700")
        time.sleep(0.5)
        placed = game.geometry()
        game.key("Escape")
        rc, err = game.wait_exit()
        check(rc == 0, f"the game ends ({err.strip()!r})")
        game = Game(folder.file("tavlo"), display, ["--window"])
        game.wait_window()
        check(game.geometry() == placed,
              f"a restart opens it at 900x700 where it was ({game.geometry()}, {placed})")
        out = subprocess.run(["xprop", "-id", game.window, "WM_CLASS"], env=display.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode()
        entry = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dist",
                             "org.tavlo.Tavlo.desktop")
        with open(entry) as f:
            wm_class = [l.split("=", 1)[1].strip() for l in f if l.startswith("StartupWMClass=")]
        check(wm_class and f'"{wm_class[0]}"' in out,
              f"its class is the menu entry's StartupWMClass {wm_class} ({out.strip()})")
        out = subprocess.run(["xprop", "-id", game.window, "_NET_WM_ICON"], env=display.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode()
        check("64 x 64" in out or "64, 64" in out, f"the window has the game's 64x64 icon "
                                                    f"({out[:40].strip()!r})")
        game.key("Escape")
        game.wait_exit()
        small = Game(folder.file("tavlo"), display, ["--window=100x100"])
        rc, err = small.wait_exit()
        check(rc == 2 and "320x240" in err, f"--window=100x100 is refused ({err.strip()!r})")
    finally:
        folder.remove()
        display.close()


SCENARIOS = {
    "help": scenario_help,
    "signs": scenario_signs,
    "keyboard-round": scenario_keyboard_round,
    "window-memory": scenario_window_memory,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--shots", help="keep the screenshots of the help page here")
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    args = ap.parse_args()
    return e2e.run_scenario(lambda: SCENARIOS[args.scenario](args), STARTED, DISPLAYS)


if __name__ == "__main__":
    sys.exit(main())
