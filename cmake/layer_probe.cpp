// Compiled against one layer's include root with TAVLO_PROBE naming a
// header: the header of a layer above must not be found there.
#include TAVLO_PROBE

int main() { return 0; }
