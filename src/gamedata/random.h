// The game's one random generator, so that tests and recorded runs can seed it.
#pragma once

#include <random>

namespace qv {

std::mt19937& gamerandom();
void seedrandom(unsigned n);
// A uniformly drawn integer 0..n-1; 0 when n is 0 or less (the platform's Random(n)).
int randomint(int n);

}  // namespace qv
