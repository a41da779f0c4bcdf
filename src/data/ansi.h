// Text between UTF-8, as the game holds it, and the Windows ANSI code page
// of the data files (through iconv).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// Bytes that don't convert are kept: nothing is lost.
std::string AnsiToUtf8(int codePage, const uint8_t* bytes, size_t count);
std::vector<uint8_t> Utf8ToAnsi(int codePage, const std::string& text);
// Bytes the text takes in the code page.
int32_t AnsiByteLength(int codePage, const std::string& text);

// Text converted to the code page one character at a time, so that it can be
// cut between characters.
struct AnsiChars {
  std::vector<uint8_t> bytes;
  std::vector<size_t> ends;  // end offset of each character in bytes
  bool exact = true;         // false if some character had no form in the code page
};
AnsiChars EncodeAnsiChars(int codePage, const std::string& utf8);

}  // namespace tavlo
