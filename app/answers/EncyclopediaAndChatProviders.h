#pragma once
// Makes the encyclopedia and the app's own chat service available to the
// provider choice. The host calls it once at start-up; tests that fake the
// providers leave it out.

namespace quorva {

void registerEncyclopediaAndChatProviders();

}  // namespace quorva
