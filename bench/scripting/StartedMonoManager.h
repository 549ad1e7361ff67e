#pragma once

class MonoManager;

// Mono and the engine started once per program, with the stand-in engine
// assembly and the test scripts loaded.
MonoManager& StartedMonoManager();
