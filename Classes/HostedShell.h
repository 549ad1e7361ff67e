#pragma once

namespace quorva {
struct HostOptions;
}

// The terminal host with the engine under its overlay: the shell launches the
// app on the options' bundle, the host takes the window the launch made once
// the first level is loaded, and the lines of the input are handled on the
// main run loop between frames, one at a time. The end of the input ends the
// application. The exit status: 0, or 1 after a line on standard error.
int RunHostedShell(const quorva::HostOptions& options, int argc, char** argv);
