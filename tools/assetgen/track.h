// The race track as one world picture. Every track piece of data.bmp is cut
// from it at the world position where the race scene draws that piece, so
// pieces that meet in the world meet seamlessly on the screen.
#pragma once

#include "canvas.h"

namespace assetgen {

// Colours shared with the view background: the track behind the horses is
// the background itself, so the strips must end in exactly this colour.
constexpr Rgb kTrackTurf{74, 146, 60};
constexpr Rgb kInfield{56, 122, 50};

void PaintTrack(Picture& data);
// The outer rail where it bends away into the turn, on a sheet of its own.
Picture MakeBendSheet();

// The world painter itself, for pictures that show a whole camera view.
void DrawWorld(cairo_t* cr, double x0, double y0, double x1, double y1);

}  // namespace assetgen
