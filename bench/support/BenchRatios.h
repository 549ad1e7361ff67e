#pragma once

#include <string>

// Pairs a benchmark with the baseline it is judged against. After every
// benchmark has run, the program prints, for each pair that ran, how many
// times the baseline's time per item (or per byte, or per iteration) the
// benchmark took. A run named ours + suffix is paired with baseline + the
// same suffix, so "/threads:4" or "/1024" runs pair up on their own.
// Returns true, for use in a namespace-scope initialiser.
bool RegisterBenchRatio(const std::string& ours, const std::string& baseline);
