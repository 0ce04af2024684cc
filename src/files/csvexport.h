// The samples of the curve shown as text for a spreadsheet or a notebook: comma-separated
// values in UTF-8 with a header row. No Qt here.
#pragma once

#include <string>
#include <vector>

// The column headers of a kind's rows, in order. Positions are x, y, z; the other columns:
//   t          the parameter (plane and space parametric curves)
//   s          the arc length from the start (for the curves from curvature, their parameter)
//   curvatura  the curvature (signed for plane curves)
//   torsion    the torsion (space curves)
//   angulo     the angle of the tangent, in radians, accumulated along the curve (plane)
//   velocidad  the length of the derivative of the position (space curves)
//   tx, ty, tz the unit tangent; nx, ny, nz the unit principal normal (space curves)
//   trazo      the pen flag of the implicit curves: 0 starts a new branch at the point, 1
//              draws a line to it from the point before
std::vector<std::string> csvColumns(int kind);

// One value as the file writes it: 9 significant digits (trailing zeros left out), a point as
// the decimal mark whatever the locale, read back as exactly the same single ("0.100000001",
// "3", "0.25", "-1.50000005e-07", "inf", "-inf", "nan").
std::string csvNumber(float v);

// The header row and one row per stored sample of the curve shown (AppState.shownKind, the
// store of its dimension), each line ended by "\n".
std::string curveSamplesCsv();
