#pragma once

// The console is the process's standard output. Every write is flushed at once,
// so nothing is lost when the process dies right after it.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes each non-empty line of a text with "\r\n", "\n" or "\r" line breaks as
// its own console line; empty lines are dropped.
void PrintLinesToConsole(const char* text);
