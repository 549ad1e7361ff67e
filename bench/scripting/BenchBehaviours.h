#pragma once

class MonoBehaviour;
class MonoScript;

// A script object for a class of the loaded test scripts, Mono started first.
MonoScript* ScriptFor(const char* className);
// The script on a new game object of its own.
MonoBehaviour* AddBehaviour(MonoScript* script);
