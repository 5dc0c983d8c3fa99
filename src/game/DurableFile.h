#pragma once
// Files in the game folder (and the app's own) that never show half-written under their final
// name: everything goes to a temporary file in the same folder and is renamed into place once
// complete; the temporary files a killed process leaves are found again by their names.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// A fresh, exclusively created temporary file next to `target` (".NAME.part-XXXXXX").
// Returns the open descriptor (or -1 with `error`) and its path in `tempPath`. The descriptor
// holds an exclusive lock for as long as it is open, which tells a sweep that it is in use.
int CreateTempNextTo(const std::filesystem::path& target, std::filesystem::path& tempPath,
                     std::string* error);

// True for the names CreateTempNextTo makes.
bool IsTempFileName(std::string_view name);
// ".NAME.resume-" and 16 hex digits: a download kept for a later run to go on from.
bool IsResumeFileName(std::string_view name);

// Removes the temporary files a killed process left in `dir` (and, with `subfolders`, below it):
// those of our naming that no open descriptor locks, and downloads kept for a later run that no
// run took up for a week. Links are not followed. Returns how many went.
int SweepTempFiles(const std::filesystem::path& dir, bool subfolders = false);

// The names in `dir` that start with a dot, as everything our writers leave does: one read of
// the folder, with no path made for each of its (possibly thousands of) other entries.
std::vector<std::string> HiddenNames(const std::filesystem::path& dir);

// Removes one temporary file unless a writer still holds its lock (or it is not a plain file).
bool RemoveStaleTempFile(const std::filesystem::path& file);

// Flushes a folder's entries to disk (after a rename into it).
void SyncDirectory(const std::filesystem::path& dir);

// Replaces `path` with `data`. With `durable`, the data and the rename reach the disk before it
// returns (fsync of the file and of its folder).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, bool durable,
                     std::string* error);

// "name.ext" -> "name (n).ext"; names without an extension get the number at the end.
std::string NumberedName(const std::string& name, int n);

// The errno behind the last failure any file function reported on the calling thread (0 = none
// yet), so that a caller can name the cause: no space, read-only, not a folder.
int LastFileErrno();
void NoteFileErrno(int err);

// True for a plain file name: not empty, no path separator, not "." or "..", no NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace Game
