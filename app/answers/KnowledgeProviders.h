#pragma once
// Makes the knowledge-engine and direct-answer providers available to the
// provider choice. The host calls it once at start-up; tests that fake the
// providers leave it out.

namespace quorva {

void registerKnowledgeProviders();

}  // namespace quorva
