#include "game/game.h"

namespace tavlo {

std::string AnsiToUtf8(int, const uint8_t* bytes, size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes), count);
}

std::vector<uint8_t> Utf8ToAnsi(int, const std::string& text) { return {text.begin(), text.end()}; }

int32_t AnsiByteLength(const Game&, const std::string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace tavlo
