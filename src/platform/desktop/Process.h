#pragma once
// Starting external programs without a shell: every argument reaches the program as it is, so
// a file name with spaces, quotes or semicolons is one argument and nothing more.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Desktop {

// The program's full path when it is an executable on PATH (or a path given as is); else "".
std::string FindOnPath(const std::string& program);

// Starts argv[0] (looked up on PATH) and returns at once; the child is reaped in the background.
bool Spawn(const std::vector<std::string>& argv, std::string* error);

// Spawn, then watches the program for `grace`: one that ends within it with a failure status
// (or by a signal) did not take the work, false with `error` saying how it ended; one still
// running, or ended with status 0 (it handed the work to a running instance), counts as started.
bool SpawnAndWatch(const std::vector<std::string>& argv, std::chrono::milliseconds grace,
                   std::string* error);

// Runs argv and returns its standard output when it exits with status 0 within the timeout.
std::optional<std::string> RunCapture(const std::vector<std::string>& argv, int timeoutMs = 5000);

}  // namespace Platform::Desktop
