// Pause, help, the fast race, keyboard staking and the sound's level: the
// shell's decisions around the step.
#include "shell/controls.h"

#include <algorithm>

#include "media/media.h"

namespace tavlo {

namespace {

// Passes an arrow is held before it repeats, and between repeats.
constexpr int32_t kArrowDelay = 10;
constexpr int32_t kArrowEvery = 3;

// The board's triangle: row r holds 6 - r cells, numbered row by row.
int32_t CellAt(int32_t row, int32_t col) {
  int32_t k = 0;
  for (int32_t r = 1; r < row; ++r) k += 6 - r;
  return k + col;
}

void RowAndColumn(int32_t cell, int32_t& row, int32_t& col) {
  row = 1;
  col = std::clamp(cell, 1, 15);
  while (col > 6 - row) {
    col -= 6 - row;
    ++row;
  }
}

int32_t MoveCell(int32_t cell, int32_t dRow, int32_t dCol) {
  int32_t row = 1, col = 1;
  RowAndColumn(cell, row, col);
  row = std::clamp(row + dRow, 1, 5);
  col = std::clamp(col + dCol, 1, 6 - row);
  return CellAt(row, col);
}

bool Held(const std::array<uint8_t, 256>& keys, int k) { return keys[static_cast<size_t>(k)] != 0; }

// Keys that close the help page: any but the modifiers and the window's own.
bool ClosesHelp(int k) {
  switch (k) {
    case 29:
    case 42:
    case 54:
    case 56:
    case 157:
    case 184:
    case 219:
    case 220:  // modifiers
    case kKeyF11:
      return false;
    default:
      return true;
  }
}

}  // namespace

void HoldSounds(Game& g, bool held) {
  if (held == g.controls.soundsHeld) return;
  g.controls.soundsHeld = held;
  if (g.sound.deviceOpen) g.platform.audio.PauseAll(held);
}

void ApplyVolume(Game& g) {
  const ControlState& c = g.controls;
  if (g.sound.deviceOpen) g.platform.audio.SetVolume(c.muted ? 0 : c.volume);
}

int ApplyControls(Game& g, FrameInput& in) {
  ControlState& c = g.controls;
  // The signs count down in passes, shown or held alike.
  for (int32_t* passes : {&c.volumePasses, &c.hintPasses, &c.flashPasses, &c.noSoundPasses})
    if (*passes > 0) --*passes;
  const RoundState state = g.rules.cycle.roundState;

  // Focus: a window in the background holds the game until it has it again.
  c.focusLost = c.pauseOnFocusLoss && !in.active;
  if (!in.active) {
    HoldSounds(g, c.paused || c.helpOpen || c.focusLost);
    return c.paused || c.helpOpen || c.focusLost ? 0 : 1;
  }

  // A pad's buttons stand for keys: the d-pad for the arrows, A and B for
  // Insert and Delete, Y for F1, Start for Enter and, on the board, Back for
  // Esc. X opens the history page, which reads the pad itself.
  std::array<uint8_t, 256> keys = g.input.keyState;
  const PadButtons& pad = g.input.pads;
  if (g.input.padsPlugged) {
    const struct {
      bool held;
      int key;
    } map[] = {{pad.up, kKeyUp},
               {pad.down, kKeyDown},
               {pad.left, kKeyLeft},
               {pad.right, kKeyRight},
               {pad.a, kKeyInsert},
               {pad.b, kKeyDelete},
               {pad.y, kKeyF1},
               {pad.start, kKeyEnter},
               {pad.back && state == RoundState::Betting, kKeyEsc}};
    for (const auto& m : map)
      if (m.held) keys[static_cast<size_t>(m.key)] = 0x80;
    in.action = in.action || pad.start;
    in.esc = in.esc || (pad.back && state == RoundState::Betting);
  }
  auto pressed = [&](int k) { return Held(keys, k) && !Held(c.lastKeys, k); };
  const bool click = in.pointer.button != 0 && c.lastButton == 0;

  if (c.helpOpen) {
    bool close = click;
    for (int k = 1; k < 256 && !close; ++k) close = pressed(k) && ClosesHelp(k);
    if (close) {
      c.helpOpen = false;
      c.swallowHeld = true;
    }
  } else if (pressed(kKeyF1) || pressed(kKeyH)) {
    c.helpOpen = true;
  } else if (pressed(kKeyP)) {
    c.paused = !c.paused;
  }

  // The sound's level.
  if (pressed(kKeyM)) {
    c.muted = !c.muted;
    c.volumePasses = kVolumePasses;
    ApplyVolume(g);
  }
  if (pressed(kKeyMinus) || pressed(kKeyEquals)) {
    c.volume = std::clamp(c.volume + (pressed(kKeyEquals) ? 10 : -10), 0, 100);
    c.muted = false;
    c.volumePasses = kVolumePasses;
    ApplyVolume(g);
  }

  const bool held = c.paused || c.helpOpen;

  // The highlight: an arrow moves it once, then again while held.
  const int arrows[4] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
  int arrow = 0;
  for (int k : arrows)
    if (Held(keys, k)) arrow = k;
  c.arrowHeldPasses = arrow != 0 ? c.arrowHeldPasses + 1 : 0;
  const bool step =
      arrow != 0 &&
      (c.arrowHeldPasses == 1 ||
       (c.arrowHeldPasses > kArrowDelay && (c.arrowHeldPasses - kArrowDelay) % kArrowEvery == 0));
  if (!held && state == RoundState::Betting && step) {
    if (c.keyCellShown)
      c.keyCell = MoveCell(c.keyCell,
                           arrow == kKeyUp     ? -1
                           : arrow == kKeyDown ? 1
                                               : 0,
                           arrow == kKeyLeft    ? -1
                           : arrow == kKeyRight ? 1
                                                : 0);
    c.keyCellShown = true;  // the first press shows where it is
  }

  // A moved mouse takes the hand back from the keys.
  int32_t x = 0, y = 0;
  if (g.platform.input.GetCursorPos(x, y)) {
    if ((x != c.lastCursorX || y != c.lastCursorY) && c.lastCursorX >= 0) c.keyCellShown = false;
    c.lastCursorX = x;
    c.lastCursorY = y;
  }

  // The keyboard's stake: the highlighted cell with the button it stands for.
  // A key held wins over the mouse for the frame.
  const bool stake = Held(keys, kKeyInsert) || Held(keys, kKeyPadPlus);
  const bool takeBack =
      Held(keys, kKeyDelete) || Held(keys, kKeyBackspace) || Held(keys, kKeyPadMinus);
  if (stake || takeBack) {
    in.pointer = {c.keyCell, stake ? 1 : 2};
    if (state == RoundState::Betting) c.keyCellShown = true;
  }

  c.lastKeys = keys;
  c.lastButton = in.pointer.button;

  // What closed the help page is let go before the rules see it again.
  if (c.swallowHeld) {
    if (in.esc || in.action || in.pointer.button != 0) {
      in.esc = in.action = false;
      in.pointer.button = 0;
    } else {
      c.swallowHeld = false;
    }
  }

  HoldSounds(g, held);
  if (held) return 0;
  c.fastForward = state == RoundState::Racing && Held(keys, kKeyTab);
  return c.fastForward ? kFastSteps : 1;
}

void NoteStepsDone(Game& g, const Effects& fx) {
  ControlState& c = g.controls;
  for (const Effect& e : fx.list)
    if (e.kind == Effect::Kind::Refused) {
      c.flashCell = e.cell;
      c.flashPasses = kFlashPasses;
    }
  if (c.hintPasses > 0 && g.rules.accounts.roundBetTotal > 0) c.hintPasses = 0;
}

void UsePreferences(Game& g, const Preferences& p, bool firstStart) {
  ControlState& c = g.controls;
  c.volume = std::clamp(p.volume / 10 * 10, 0, 100);
  c.muted = p.muted;
  c.hintPasses = firstStart ? kHintPasses : 0;
}

Preferences PreferencesToKeep(const Game& g, Preferences read) {
  read.volume = g.controls.volume;
  read.muted = g.controls.muted;
  read.firstStartSeen = true;
  return read;
}

Overlay OverlayOf(const Game& g) {
  const ControlState& c = g.controls;
  const bool betting = g.rules.cycle.roundState == RoundState::Betting;
  Overlay o;
  o.paused = c.paused || c.focusLost;
  o.help = c.helpOpen;
  o.fastForward = c.fastForward;
  o.highlightCell = betting && c.keyCellShown ? c.keyCell : 0;
  o.flashCell = betting && c.flashPasses > 0 ? c.flashCell : 0;
  o.showVolume = c.volumePasses > 0;
  o.volume = c.volume;
  o.muted = c.muted;
  o.hint = c.hintPasses > 0;
  o.noSound = c.noSoundPasses > 0;
  return o;
}

}  // namespace tavlo
