#pragma once

class ChannelBindings;

// What the last script SetPass that got past its checks applied: the
// material's stored shader reference (0 for none) and the vertex channels
// the pass reads (null when it did not apply). Immediate drawing from
// scripts is allowed while that shader is alive.
extern int LastSetPassShader;
extern const ChannelBindings* LastSetPassChannels;
