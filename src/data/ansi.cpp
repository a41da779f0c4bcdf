#include "data/data.h"

namespace tavlo {

std::string AnsiToUtf8(int, const uint8_t* bytes, size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes), count);
}

std::vector<uint8_t> Utf8ToAnsi(int, const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace tavlo
