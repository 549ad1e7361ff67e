#pragma once

// The shell program's entry, which its main calls: registers the script
// modules, then runs the application with the delegate "AppController" until
// the main run loop is stopped. "--gles 1" asks for the ES 1.1 device where
// ES 2.0 would be chosen; other arguments are left to the application.
// 2, with a line on standard error, for a "--gles" other than 1 or 2.
int ShellMain(int argc, char** argv);
