// GameTable.dat in a folder: the bookkeeping record, of which the game
// writes only the balance.
#pragma once

#include <string>

#include "data/records.h"

namespace tavlo {

class FileService;
class SystemService;

// As the settings file: "" when read or saved, otherwise why not.
std::string ReadGameTable(FileService& files, const std::string& folder, GameTableRecord& table);
std::string WriteGameTable(FileService& files, SystemService& system, const std::string& folder,
                           const GameTableRecord& table);

}  // namespace tavlo
