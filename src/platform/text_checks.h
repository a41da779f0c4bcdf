// Checks on text that comes from the command line or from a file, before it
// is used or printed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

enum class NumberParse { Ok, NotANumber, OutOfRange };

// A whole number in decimal: at most one sign, then digits only; no spaces,
// no "+-5", no "0x". OutOfRange outside lo..hi.
NumberParse ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi, int64_t& out);

// For printing text that came from a file: every byte outside printable
// ASCII becomes \xNN and a backslash becomes \\, so nothing from the file can
// move the cursor, colour the terminal or start a new line.
std::string EscapeControlBytes(std::string_view text);

// The Windows ANSI code pages (874, 932, 936, 949, 950, 1250 to 1258): the
// only ones the data files are written in.
bool IsAnsiCodePage(int64_t codePage);

}  // namespace tavlo
