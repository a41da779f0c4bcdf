// The working data files a fresh start gets: the default settings with no
// round played yet, and a bookkeeping record of 10000 credits. What
// `tavlo-settings init` writes and what an installed game makes on its first
// start.
#pragma once

#include "data/file_codec.h"

namespace tavlo {

SettingsBytes DefaultSettingsFileBytes(int codePage);
GameTableBytes DefaultGameTableBytes();

}  // namespace tavlo
