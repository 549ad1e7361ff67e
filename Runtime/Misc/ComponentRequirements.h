#pragma once

#include <vector>

// Which component classes need which others on the same game object, and
// which may appear more than once. Built from the class registry on the first
// query and kept for the whole run.

// Ascending class IDs, empty when the class needs nothing.
const std::vector<int>& GetRequiredComponentClasses(int classID);
// Exact class only: derived classes of a multiple-allowed class are not.
bool ComponentAllowsMultiple(int classID);
