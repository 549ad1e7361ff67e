#pragma once

#include <cstdint>

class MonoManager;

// The managed event reads the GUI clip's enabled flag on most type queries;
// an internal call for it costs twenty times the rest of the query. The
// engine assembly's GUIClip has a one-element bool array field the native
// clip state keeps equal to its flag: this makes it, pinned, and points the
// clip state at it. Returns the pin's handle, 0 where the assembly has no
// such field (the managed side then asks through the call).
std::uint32_t ShareGUIClipEnabledFlag(MonoManager& manager);
// Stops the sharing and releases the pin; nothing for handle 0.
void StopSharingGUIClipEnabledFlag(std::uint32_t handle);
