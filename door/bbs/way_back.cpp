/*
 * Hands the request straight on to BbsWayBack() and returns its result unchanged.
 */
#include "door/bbs/way_back.h"

#include "door/bbs/drop_file.h"

std::optional<WayBack> WayBackToBbs() { return BbsWayBack(); }
