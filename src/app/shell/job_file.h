// Nesting job files (".tpj", JSON with a "format" name and a "version"
// number): both tables, the options and the current result with its hand
// edits, saved to one file and opened again.
#pragma once

#include <string>

class TShellState;

// Writes the job; false with the reason in `error` when it cannot.
bool SaveJob(const TShellState& shell, const std::string& path, std::string& error);
// Reads the job into the shell; false with the reason in `error` when the
// file cannot be read, is damaged or newer, and then nothing has changed.
bool OpenJob(TShellState& shell, const std::string& path, std::string& error);
