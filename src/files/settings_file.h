// TAVLO.opt in a folder: read whole at start, replaced whole when saved.
#pragma once

#include <string>

#include "data/records.h"

namespace tavlo {

class FileService;
class SystemService;

// Why the file can't be used, or "" when it was read; a missing, short or
// unreadable file fills nothing.
std::string ReadSettingsFile(FileService& files, const std::string& folder, int codePage,
                             Settings& settings, RoundRecord& record, Controller& controller);
// "" or, when the save failed, the line it printed, which names the file and
// the cause; the old file is kept.
std::string WriteSettingsFile(FileService& files, SystemService& system, const std::string& folder,
                              int codePage, const Settings& settings, const RoundRecord& record,
                              const Controller& controller);

}  // namespace tavlo
