#pragma once
// A path kept as its text alone. A snapshot holds thousands of them, and a
// std::filesystem::path also keeps a list of its components, made when it is built and freed
// with it; this one makes a real path only when one is asked for.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

namespace Game {

class GamePath {
public:
    GamePath() = default;
    explicit GamePath(std::string text) : text(std::move(text)) {}
    GamePath(const std::filesystem::path& path) : text(path.native()) {}  // NOLINT: a path is one

    operator std::filesystem::path() const { return std::filesystem::path(text); }  // NOLINT
    std::filesystem::path Path() const { return std::filesystem::path(text); }

    const std::string& string() const { return text; }
    const std::string& native() const { return text; }
    const char* c_str() const { return text.c_str(); }
    bool empty() const { return text.empty(); }
    std::filesystem::path filename() const { return Path().filename(); }
    std::filesystem::path parent_path() const { return Path().parent_path(); }

    friend bool operator==(const GamePath& a, const GamePath& b) { return a.text == b.text; }
    friend bool operator==(const GamePath& a, const std::filesystem::path& b) { return a.Path() == b; }
    friend std::filesystem::path operator/(const GamePath& a, const std::filesystem::path& b) {
        return a.Path() / b;
    }
    friend std::ostream& operator<<(std::ostream& out, const GamePath& p) { return out << p.Path(); }

private:
    std::string text;
};

}  // namespace Game
