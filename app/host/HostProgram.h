#pragma once
// quorva: the assistant in a terminal, on the phone's screen run headless.
// Each line typed (or read from a file or pipe) is typed into the screen, or
// touches it when it begins with "/"; what the screen shows is printed. These
// are the program's steps; its main (the shell's) joins them with the engine
// when a bundle is given.

#include "app/host/HostOptions.h"

#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace quorva {

class ScreenHost;

// The device, the user's stores, the sensors, the network and the services
// as the options set them. 0, or the exit status after a line on standard error.
int prepareHost(const HostOptions& options);
// The pictures' folder and the spoken question. False with a message in error.
bool prepareScreenHost(ScreenHost& host, const HostOptions& options, std::string& error);
// The file of utterances, or standard input (interactive when a person types
// at a terminal). Null with a message in error when the file cannot be read.
std::unique_ptr<std::istream> openInput(const HostOptions& options, bool& interactive, std::string& error);
// Every line of the input that holds more than blanks, without its line end;
// a prompt before each when a person types them.
void forEachInputLine(std::istream& input, bool interactive, const std::function<void(const std::string&)>& handle);
// The conversation on the screen, without the engine, until the input ends.
int converseOnScreen(const HostOptions& options);

}  // namespace quorva
