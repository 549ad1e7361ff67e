#pragma once

class MonoManager;

// Mono and the engine started once per program, with the stand-in engine
// assembly loaded.
MonoManager& StartedMonoManager();
