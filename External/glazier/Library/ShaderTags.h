#pragma once

#include <string>

// Tag names and values of Tags blocks as small integers, 0, 1, 2 ... in order
// of first use; names compare without regard to ASCII case.
int TagNameToID(const std::string& name);
// "<unknown tag>" for an id never handed out.
std::string TagIDToName(int id);
void CleanupShaderTags();
