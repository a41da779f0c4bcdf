#include "game/game.h"

namespace tavlo {

Sheet LoadSheet(Game&, const std::string&, uint32_t) { return {}; }

}  // namespace tavlo
