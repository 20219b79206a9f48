#pragma once
// Designs of process inlet states over a box of (dry bulb, humidity ratio,
// velocity): a Latin hypercube or a full grid. Both are reproducible: the
// same seed gives the same points on every machine.
#include <array>
#include <cstdint>
#include <vector>

#include "curves/curve_forms.h"

namespace zelbar::curves {

struct Box {
  Inlet low, high;  // corners, each coordinate low ≤ high
};

// `n` points, one in each of n equal slices of every axis, the slices
// paired at random and each point placed at random within its cell.
std::vector<Inlet> latinHypercube(const Box& box, int n, std::uint64_t seed);

// The points of a grid with `perAxis` levels on each axis (corners
// included), dry bulb varying slowest.
std::vector<Inlet> fullGrid(const Box& box, int perAxis);

}  // namespace zelbar::curves
