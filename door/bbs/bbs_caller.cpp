#include "door/bbs/bbs_caller.h"

// The one definition of the caller record; the door runtime keeps minutesLeft
// and kbLeft current, the drop-file readers fill the rest.
BbsCaller gCaller;
