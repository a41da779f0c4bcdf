// The frame's picture, in the order the frame has always drawn it.
#include "view/view.h"

#include "view/board.h"
#include "view/result.h"
#include "view/scene.h"

namespace tavlo {

namespace {

constexpr int32_t kRecapY = 390;
constexpr int32_t kFinishY = 740;

}  // namespace

void DrawFrame(Canvas& c, const Rules& r, const FramePicture& p) {
  DrawViewBackground(c);
  // The pages, with the camera and the accounts as the frame began.
  if (p.pages) {
    if (p.start.y < kRecapY) DrawBoardPage(c, p.accounts, p.record, p.start);
    if (p.start.y < kFinishY) DrawRecapPage(c, p.record, p.pagesBlink, p.start);
  }
  if (p.race) {
    DrawTrackBack(c, p.start);
    DrawRaceHorses(c, p.horses, p.start);
    DrawTrackFront(c, p.front);
  }
  if (p.resultPage) DrawResultPage(c, r, p.resultBlink);
  DrawStatusBar(c, p.statusCredits, r.accounts.roundWin, p.marquee ? &r.marquee : nullptr);
}

}  // namespace tavlo
