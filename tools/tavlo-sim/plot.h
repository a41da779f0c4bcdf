// The run as a picture: credits over the rounds with the controller's
// phases as bands, the running return against payoutPercent, and the wins
// by odds value.
#pragma once

#include <string>

#include "sim.h"

namespace tavlo::sim {

// Before the run: false with a message when no plot could be written to
// `path` (missing or read-only folder, read-only or non-file target).
bool CheckPlotPath(const std::string& path, std::string& error);

// PNG, or SVG when the name ends in ".svg". Written beside the target and
// renamed into place, so a failure leaves nothing behind. Needs the
// report's per-round series (Options::keepSeries).
bool WritePlot(const std::string& path, const Options& opt, const Report& r, std::string& error);

}  // namespace tavlo::sim
