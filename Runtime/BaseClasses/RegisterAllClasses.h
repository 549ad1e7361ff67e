#pragma once

// Every class ID used in the player is below this.
constexpr int kPlayerMaxClassID = 221;

// Sets the maximum class ID and calls every class's registration stub; run once
// at start-up, before InitializeClassRegistry.
void RegisterAllClasses();
