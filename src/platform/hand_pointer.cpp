/*
 * Holds the pixel rows of the hand image as constant strings, one per row from the top.
 */
#include "platform/hand_pointer.h"

namespace tavlo {

// Rows may stop short of 32 characters, and the last eleven are empty, so never index past a
// terminator.
const char* const kHandCursorRows[32] = {
    "      XXX",
    "     X...X",
    "     X...X",
    "     X...X",
    "     X...X",
    "     X...XXX",
    "     X...X..XXX",
    "     X...X..X..XXX",
    "     X...X..X..X..X",
    " XXX X...X..X..X..X",
    " X..XX...X..X..X..X",
    " X...X...X..X..X..X",
    "  X..X............X",
    "  X...............X",
    "   X..............X",
    "   X..............X",
    "    X............X",
    "    X............X",
    "     X..........X",
    "     X..........X",
    "     XXXXXXXXXXXX",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

}  // namespace tavlo
