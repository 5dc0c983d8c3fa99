#pragma once
// Why the installer plugin could not save a file, as the first words of its onError message
// ("no space: cannot save ..."), so that the app can tell the user the real cause. A message
// without one of these is a failure of another kind.
#include <string>
#include <string_view>

namespace Platform::SaveFailure {

inline constexpr std::string_view NoSpace = "no space: ";
inline constexpr std::string_view ReadOnly = "read-only: ";
inline constexpr std::string_view NotAFolder = "not a folder: ";

// The localisation key of the message that names the cause of `error`.
inline std::string MessageKey(std::string_view error) {
    if (error.rfind(NoSpace, 0) == 0) return "file_save_failed_space";
    if (error.rfind(ReadOnly, 0) == 0) return "file_save_failed_readonly";
    if (error.rfind(NotAFolder, 0) == 0) return "file_save_failed_folder";
    return "file_save_failed";
}

}  // namespace Platform::SaveFailure
