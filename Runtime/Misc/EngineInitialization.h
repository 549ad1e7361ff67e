#pragma once

// The one start-up order of the engine, shared by the player, the tests and
// the tools. The player wraps it with its data folder and the main data's
// managers; tests and tools run it alone, without data and without graphics.

// Extra classes (tests add their own) registered after the engine's, before
// the class registry is built. Returns the number of added registrations.
int AddClassRegistrationHook(void (*registration)());

// Main thread, class registry, message numbers, the manager table's class
// IDs, default tags and layers, and the singletons that need no graphics.
bool InitializeEngineNoGraphics();
// Prints the engine version, starts the job scheduler and the shader-language
// globals, initialises every class, builds the message tables, the built-in
// resource table and the default shader. Runs once until the engine is shut
// down; later calls only return true.
bool InitializeEngineGraphics();
// The engine singletons after the objects are gone: message identifiers,
// class clean-up, shaders, render buffers, GUI, job scheduler, screen
// manager. Afterwards the engine can be initialised again.
void ShutdownEngineSingletons();

// "3.5.5f3": the version of the data this engine reads.
const char* GetEngineVersion();
