#pragma once

// Registers the stubs of the engine classes that later subsystems implement.
void RegisterPlaceholderClasses();
