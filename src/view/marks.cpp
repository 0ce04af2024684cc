/*
 * Defines the single program-wide record that the header declares extern.
 */
#include "view/marks.h"

ConstructionMarksRecord ConstructionMarks;
