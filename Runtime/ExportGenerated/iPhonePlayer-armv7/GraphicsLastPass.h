#pragma once

class ChannelBindings;

// What the last script SetPass that got past its checks applied: the
// material's stored shader reference (0 for none) and the vertex channels
// the pass reads (null when it did not apply). Immediate drawing from
// scripts is allowed while that shader is alive.
extern int LastSetPassShader;
extern const ChannelBindings* LastSetPassChannels;

// The channels to draw with when the last pass's shader is alive and the
// pass applied; otherwise logs message and gives null. A pass that failed
// leaves no channels, and drawing without them would read nothing valid.
const ChannelBindings* RequireScriptPass(const char* message);
