// The vector helpers moved to state/basics.h; this header forwards there.
#pragma once

#include "state/basics.h"
