#pragma once

#include <cstdio>

// The console is the process's standard output unless the program chose
// another stream (a terminal host keeps its output for what the screen shows
// and logs to standard error). Every write is flushed at once, so nothing is
// lost when the process dies right after it.
// nullptr: standard output again.
void SetConsoleStream(FILE* stream);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes each non-empty line of a text with "\r\n", "\n" or "\r" line breaks as
// its own console line; empty lines are dropped.
void PrintLinesToConsole(const char* text);
