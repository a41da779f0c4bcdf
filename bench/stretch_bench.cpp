// The presentation's stretch of a whole changed frame, by scaling and
// picture size: what a race frame costs where the CPU scales.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/letterbox.h"
#include "platform/stretch.h"

namespace tavlo {
namespace {

void BM_StretchWholeFrame(benchmark::State& state) {
  const auto mode = static_cast<ScaleMode>(state.range(0));
  const auto w = static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
  Surface back;
  back.width = 496;
  back.height = 384;
  back.pixels.resize(static_cast<size_t>(496) * 384);
  std::mt19937 rng(1);
  for (uint16_t& p : back.pixels) p = static_cast<uint16_t>(rng());
  const PictureRect pic = LetterboxRect(w, h, false);
  std::vector<uint32_t> window(static_cast<size_t>(w) * h);
  StretchState st;
  for (auto _ : state) {
    st.valid = false;  // every row changed, as in a race
    benchmark::DoNotOptimize(StretchChangedRows(st, back, pic,
                                                reinterpret_cast<uint8_t*>(window.data()), w * 4,
                                                PixelKind::Xrgb8888, nullptr, mode));
  }
  state.SetLabel(mode == ScaleMode::Sharp     ? "sharp"
                 : mode == ScaleMode::Nearest ? "nearest"
                                              : "linear");
}
BENCHMARK(BM_StretchWholeFrame)
    ->Args({static_cast<int>(ScaleMode::Nearest), 640, 480})
    ->Args({static_cast<int>(ScaleMode::Nearest), 1920, 1080})
    ->Args({static_cast<int>(ScaleMode::Sharp), 1920, 1080})
    ->Args({static_cast<int>(ScaleMode::Linear), 1920, 1080})
    ->Args({static_cast<int>(ScaleMode::Nearest), 3840, 2160})
    ->Args({static_cast<int>(ScaleMode::Sharp), 3840, 2160})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo
