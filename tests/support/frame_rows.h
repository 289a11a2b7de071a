#pragma once

// A row of a frame table as a vector, so that a test compares it with the
// values it expects.

#include <span>
#include <vector>

inline std::vector<float> RowOf(std::span<const float> row) { return {row.begin(), row.end()}; }
