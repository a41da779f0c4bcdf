// Checks on names and texts that come from outside.
#include "platform/text_checks.h"

#include <charconv>
#include <cstdio>

namespace tavlo {

// Syntax is checked before conversion, so a malformed text is NotANumber however long it is. Both
// lo and hi are allowed values, and out is written only on Ok.
NumberParse ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  if (i == text.size()) return NumberParse::NotANumber;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return NumberParse::NotANumber;
  // Parsed with the sign so that the most negative value fits.
  std::string digits = negative ? "-" : "";
  // A plus is dropped because from_chars accepts only a minus: "+7" is parsed as "7".
  digits.append(text.substr(i));
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) return NumberParse::OutOfRange;
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return NumberParse::NotANumber;
  if (value < lo || value > hi) return NumberParse::OutOfRange;
  out = value;
  return NumberParse::Ok;
}

std::string EscapeControlBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, byte 0xE9 would widen to a negative int and print as FFFFFFE9.
    const auto b = static_cast<unsigned char>(c);
    // Doubling keeps a literal \x41 in the text distinct from an escaped byte.
    if (b == '\\') {
      out += "\\\\";
    } else if (b < 0x20 || b > 0x7E) {
      // Four characters and the terminator: a newline gives \x0A.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// The 64-bit parameter takes a parsed number unnarrowed; cut to 32 bits, 4294968548 would pass as
// 1252.
bool IsAnsiCodePage(int64_t codePage) {
  switch (codePage) {
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
      return true;
    default:
      return codePage >= 1250 && codePage <= 1258;
  }
}

}  // namespace tavlo
