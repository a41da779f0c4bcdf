// The shell's signs over the picture, in the game's own outlined text.
#include "view/overlay.h"

#include <array>

#include "content/content.h"
#include "data/controller_checks.h"

namespace tavlo {

namespace {

// Draws the shell's signs on top of a finished frame, working from the flags and cell numbers in
// an Overlay. Later signs cover earlier ones, so the cell borders come first and the help page
// last. The help page is built as plain lines in which a leading '#' and an empty string carry the
// layout, and the drawing code turns those into headings and gaps.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kBlack = 0x000000;
// Colours are 0x00BBGGRR: red is the low byte and blue the high one.
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlue = 0xFF0000;

// Outlined text: the outline only takes colours above 0, so black is
// given as the darkest non-zero colour.
void Say(Canvas& c, const std::string& text, int32_t x, int32_t y, int16_t size, int32_t colour,
         int32_t outline = 0x010101) {
  DrawOutlinedText(c.media, c.video, text, static_cast<int16_t>(x), static_cast<int16_t>(y), size,
                   colour, outline);
}

std::string Figure(int32_t v) { return std::to_string(v); }

// Lines are neither wrapped nor clipped here. The 22 lines of text and four gaps take y from 28 to
// 308, so a longer text must be checked against the page's height and width.
void DrawHelp(Canvas& c, const Rules& r) {
  const int32_t w = c.media.backWidth, h = c.media.backHeight;
  DarkenRect(c.media, {4, 4, w - 4, h - 4});
  DrawFrameRect(c.media, {4, 4, w - 4, h - 4}, kYellow, 1);
  Say(c, "HOW TO PLAY", 12, 8, 12, kYellow, kRed);
  int32_t y = 28;
  for (const std::string& line : HelpLines(r.settings)) {
    // A line that starts with '#' is a heading.
    if (!line.empty() && line[0] == '#')
      Say(c, line.substr(1), 12, y, 9, kYellow);
    else if (!line.empty())
      Say(c, line, 16, y, 8, kWhite);
    y += line.empty() ? 4 : 12;
  }
}

}  // namespace

// Finds the cell by counting through the triangle, whose rows hold 5, 4, 3, 2 and 1 cells. Row 3,
// column 2 is 5 + 4 + 2 = 11. A number outside 1 to 15 matches no cell and gets a
// value-initialised Rect.
Rect CellRect(int32_t cell) {
  using content::kBoardColumns;
  using content::kBoardRows;
  for (size_t row = 1; row <= 5; ++row)
    for (size_t col = 1; col + row <= 6; ++col) {
      // Pairs are numbered row by row along the triangle.
      int32_t k = 0;
      for (size_t rr = 1; rr < row; ++rr) k += static_cast<int32_t>(6 - rr);
      k += static_cast<int32_t>(col);
      // The multiplication comes before the integer division, as 496 / 640 alone would be 0. A
      // screen x of 100 becomes 77, rounded down.
      if (k != cell) continue;
      // Screen pixels to back-buffer pixels: 496/640 across, 4/5 down.
      return {kBoardColumns[col].lo * 496 / 640, kBoardRows[row].lo * 4 / 5,
              kBoardColumns[col].hi * 496 / 640, kBoardRows[row].hi * 4 / 5};
    }
  return {};
}

std::vector<std::string> HelpLines(const Settings& s) {
  // Kept in 64 bits, which is why it goes through std::to_string below and not through Figure,
  // which takes 32.
  const int64_t give = GiveTarget(s);  // what the controller gives back, as it reckons it
  return {
      "#The board",
      "Each cell is a pair of horses: its row is the first horse, its column the second.",
      "A pair wins when its two horses finish first and second, in either order.",
      "The white figure is the pair's odds, the yellow one your stake on it.",
      "A win pays stake x odds. It is added to your credits when the next board opens.",
      "",
      "#Limits",
      "One stake is " + Figure(s.betUnit) + " credits.",
      "A pair takes stakes up to " + Figure(s.pairBetLimit) + ", a round up to " +
          Figure(s.roundBetLimit) + ".",
      "A race needs at least " + Figure(s.minRoundBet) + " staked, and none starts at " +
          Figure(s.creditCeiling) + " credits or more.",
      "The operator set the payout to " + Figure(s.payoutPercent) + " %: once the game has won " +
          Figure(s.takeTarget) + " credits,",
      "it lets races pay until " + std::to_string(give) + " of them are back, then wins again.",
      "",
      "#Keys",
      "Mouse: left button stakes (hold to repeat), right button takes back.",
      "Arrows move the hand. Insert or keypad + stakes, Delete, Backspace or keypad - takes back.",
      "Enter or Space starts the race and goes on. Esc on the board leaves the game.",
      "P pauses. Hold Tab for a race at 4x. F1 or H: this page. M: sound on or off.",
      "- and = turn the volume down and up. F11 or Alt+Enter: full screen or window.",
      "F2: your last rounds and totals; there, Enter watches a race again.",
      "",
      "#Game pad",
      "D-pad or left stick moves the hand, A stakes, B takes back, Start goes on,",
      "Back leaves from the board, Y shows this page, X your last rounds.",
      "",
      "Any key or click closes this page.",
  };
}

// The cell borders assume the board at camera 0, 0, so the caller should set those cells only
// while the board is shown there.
void DrawOverlay(Canvas& c, const Rules& r, const Overlay& o) {
  if (!c.media.hasBackBuffer) return;
  const int32_t w = c.media.backWidth;
  if (o.flashCell != 0) DrawFrameRect(c.media, CellRect(o.flashCell), kRed, 2);
  // Drawn after the flash, so where the two borders meet on the same cell the yellow line lies on
  // top.
  if (o.highlightCell != 0) {
    const Rect cell = CellRect(o.highlightCell);
    DrawFrameRect(c.media, cell, kYellow, 1);
    // The fingertip a little inside the cell's left part, clear of the figures.
    DrawHand(c.media, cell.left + 10, cell.top + 6);
  }
  if (o.hint) Say(c, "F1: how to play", 8, 6, 12, kYellow, kRed);
  // A missing device takes precedence: a volume level would mean nothing without sound.
  if (o.noSound) {
    Say(c, "NO SOUND", w - 90, 6, 10, kWhite, kBlue);
  } else if (o.showVolume) {
    const std::string level = o.muted ? "SOUND OFF" : "VOLUME " + Figure(o.volume) + " %";
    Say(c, level, w - 110, 6, 10, kWhite, kBlue);
  }
  if (o.fastForward) Say(c, "\u00bb \u00d74", w / 2 - 18, 30, 16, kYellow, kRed);
  // The help page has the middle of the picture to itself, so the pause sign waits until it
  // closes.
  if (o.paused && !o.help) {
    // A dark band, so that the word reads over any picture.
    DarkenRect(c.media, {0, 146, w, 188});
    Say(c, "PAUSED", w / 2 - 44, 150, 24, kYellow, kRed);
  }
  if (o.help) DrawHelp(c, r);
}

}  // namespace tavlo
