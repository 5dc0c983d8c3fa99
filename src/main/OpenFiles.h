#pragma once
// Files opened with the app (command-line operands, file URIs from the desktop entry, files
// dropped on the window, files a second start hands over) reach the page that shows what they
// hold before anything is installed.
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Vantor::Host {

// "file:///a%20b.mcpack" -> "/a b.mcpack"; a relative path -> absolute; "" for another URI.
std::string OpenedFilePath(const std::string& argument);

// Shows the preview page for the files, once the start (loading, consent) is over; false when
// the scene has no such page.
bool OpenFilesInApp(Engine::Runtime& runtime, const std::vector<std::string>& files);

}  // namespace Vantor::Host
