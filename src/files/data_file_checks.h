// Messages about data files that could not be used, with what the file
// system said; kept apart from the pure encoding so that it stays pure.
#pragma once

#include <string>

namespace tavlo {

// For a tool about to read a data file the user named: "" when it is a
// regular file of the right size (a GameTable.dat may be shorter, as the
// game reads it), or why not, naming the user's file.
std::string CheckDataFileToRead(const std::string& path, bool settingsFile);
// The start-up message for a data file that could not be read: the file,
// the cause, and the way out.
std::string ReadFailure(const std::string& what, const std::string& path, const std::string& folder,
                        const std::string& error);

}  // namespace tavlo
