// Cell arithmetic shared by the grid kinds (not part of the interface).
#pragma once

#include <cmath>

// Truncation toward zero of a position or cell number that may lie far
// outside any grid, or be no number at all: held to a range where every sum
// of two results stays an int, and NaN taken as that range's low end (no
// cell holds such a point, and a query range ending there is empty).
static inline int vorl_cell_trunc(double v)
{
    const double limit = 1 << 29;
    if (!(v > -limit))
        return -(1 << 29);
    if (v > limit)
        return 1 << 29;
    return (int)v;
}
