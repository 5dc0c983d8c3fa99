#include "catalogue/ModDescriptionsSO.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

const ModDescription& At(const std::vector<ModDescription>& list, int id, const char* what) {
    if (id < 0 || id >= static_cast<int>(list.size()))
        throw std::out_of_range(std::string(what) + ": no entry " + std::to_string(id) + " (of " +
                                std::to_string(list.size()) + ")");
    return list[static_cast<size_t>(id)];
}

// Reads the catalogue as nlohmann's parser reports it, keeping only the two lists: no document
// tree is built, so a catalogue of thousands of entries costs its entries and nothing more.
// The results are the same as reading a parsed document (a repeated key counts as its last
// occurrence, as in the parsed document).
class CatalogueReader {
public:
    struct Field {
        bool present = false;
        bool isString = false;
    };
    struct Entry {
        ModDescription md;
        bool isObject = false;
        Field fileName, title, picture;
        bool hasParagraphs = false, paragraphsIsList = false, paragraphNotString = false;

        std::string Problem() const {
            if (!isObject) return "the entry is not an object";
            std::string problem;
            if (!fileName.present) problem = "no \"fileName\"";
            if (fileName.present && !fileName.isString) problem = "\"fileName\" is not a string";
            if (title.present && !title.isString) problem = "\"title\" is not a string";
            if (picture.present && !picture.isString) problem = "\"picture\" is not a string";
            if (hasParagraphs && !paragraphsIsList) problem = "\"paragraphs\" is not a list";
            if (hasParagraphs && paragraphNotString)
                problem = "\"paragraphs\" holds a value that is not a string";
            return problem;
        }
    };
    struct List {
        bool present = false;
        bool isList = false;
        std::vector<Entry> entries;
    };

    List data, subMods;

    // Handler interface.
    bool null() { return Value(Kind::Other); }
    bool boolean(bool) { return Value(Kind::Other); }
    bool number_integer(std::int64_t) { return Value(Kind::Other); }
    bool number_unsigned(std::uint64_t) { return Value(Kind::Other); }
    bool number_float(double, const std::string&) { return Value(Kind::Other); }
    bool binary(nlohmann::json::binary_t&) { return Value(Kind::Other); }
    bool string(std::string& s) { return Value(Kind::String, &s); }
    bool start_object(std::size_t) { return Open(Kind::Object); }
    bool start_array(std::size_t) { return Open(Kind::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& k) {
        if (depth_ == 1) {
            list_ = k == "data" ? &data : k == "subMods" ? &subMods : nullptr;
            if (list_) *list_ = List{true, false, {}};
        } else if (depth_ == 3 && inEntry_) {
            field_ = k == "fileName"     ? F::FileName
                     : k == "title"      ? F::Title
                     : k == "picture"    ? F::Picture
                     : k == "paragraphs" ? F::Paragraphs
                                         : F::None;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    enum class Kind { String, Other, Object, Array };
    enum class F { None, FileName, Title, Picture, Paragraphs };

    // Levels: 1 the root object, 2 a list, 3 an entry, 4 an entry's paragraphs.
    bool Open(Kind kind) {
        if (!Value(kind)) return false;
        ++depth_;
        return true;
    }
    bool Close() {
        if (depth_ == 2) inList_ = false;
        if (depth_ == 3) inEntry_ = false;
        if (depth_ == 4) inParagraphs_ = false;
        --depth_;
        return true;
    }
    // A value (or the start of one) inside the `depth_` open containers.
    bool Value(Kind kind, std::string* s = nullptr) {
        switch (depth_) {
            case 0:
                return kind == Kind::Object;  // anything else is not a catalogue: stop
            case 1:
                inList_ = list_ && kind == Kind::Array;
                if (list_) list_->isList = inList_;
                break;
            case 2:
                if (inList_) {
                    list_->entries.emplace_back().isObject = kind == Kind::Object;
                    inEntry_ = kind == Kind::Object;
                }
                break;
            case 3:
                if (inEntry_) SetField(list_->entries.back(), kind, s);
                break;
            case 4:
                if (inParagraphs_) {
                    Entry& e = list_->entries.back();
                    if (kind == Kind::String)
                        e.md.paragraphs.push_back(std::move(*s));
                    else
                        e.paragraphNotString = true;
                }
                break;
            default:
                break;
        }
        return true;
    }
    static void SetText(Field& f, std::string& text, Kind kind, std::string* s) {
        f = {true, kind == Kind::String};
        if (s)
            text = std::move(*s);
        else
            text.clear();
    }
    void SetField(Entry& e, Kind kind, std::string* s) {
        switch (field_) {
            case F::FileName:
                SetText(e.fileName, e.md.fileName, kind, s);
                break;
            case F::Title:
                SetText(e.title, e.md.title, kind, s);
                break;
            case F::Picture:
                SetText(e.picture, e.md.picture, kind, s);
                break;
            case F::Paragraphs:
                e.hasParagraphs = true;
                e.paragraphsIsList = kind == Kind::Array;
                e.paragraphNotString = false;
                e.md.paragraphs.clear();
                inParagraphs_ = e.paragraphsIsList;
                break;
            case F::None:
                break;
        }
    }

    int depth_ = 0;
    List* list_ = nullptr;  // the list the current root key names, if any
    F field_ = F::None;     // the entry field the current key names
    bool inList_ = false, inEntry_ = false, inParagraphs_ = false;
};

// The add-on files present, read once: one folder listing instead of a look-up per entry.
std::unordered_set<std::string> FilesIn(const std::string& folder) {
    std::unordered_set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (std::error_code e; it->is_regular_file(e)) names.insert(it->path().filename().string());
    return names;
}

std::vector<ModDescription> ReadList(CatalogueReader::List& read, const char* key,
                                     const std::string& file, const std::string& addonsFolder,
                                     std::vector<bool>* offered) {
    std::vector<ModDescription> list;
    if (!read.present) return list;
    if (!read.isList) {
        Engine::Log::Error("Catalogue " + file + ": \"" + key + "\" is not a list");
        return list;
    }
    const std::unordered_set<std::string> present = FilesIn(addonsFolder);
    list.reserve(read.entries.size());
    for (size_t k = 0; k < read.entries.size(); ++k) {
        CatalogueReader::Entry& entry = read.entries[k];
        std::string problem = entry.Problem();
        ModDescription& md = entry.md;
        if (problem.empty()) problem = ModDescriptionsSO::CheckFileName(md.fileName);
        if (problem.empty() && !present.count(md.fileName))
            problem = "the file is missing from " + addonsFolder;
        if (!problem.empty())
            Engine::Log::Error("Catalogue " + file + ": " + key + "[" + std::to_string(k) + "] \"" +
                               md.fileName + "\" is not offered: " + problem);
        if (offered) offered->push_back(problem.empty());
        list.push_back(std::move(md));
    }
    read.entries = {};
    return list;
}

}  // namespace

const ModDescription& ModDescriptionsSO::GetByID(int id) const {
    return At(data, id, "ModDescriptionsSO::GetByID");
}

const ModDescription& ModDescriptionsSO::GetSubModByID(int id) const {
    return At(subMods, id, "ModDescriptionsSO::GetSubModByID");
}

std::string ModDescriptionsSO::CheckFileName(const std::string& name) {
    if (name.empty()) return "the file name is empty";
    if (name == "." || name == ".." || name.find("..") != std::string::npos)
        return "the file name contains \"..\"";
    for (char c : name) {
        if (c == '/' || c == '\\') return "the file name contains a path separator";
        if (static_cast<unsigned char>(c) < 0x20)
            return "the file name contains a control character";
    }
    size_t underscore = name.find('_');
    size_t dot = name.rfind('.');
    if (underscore == std::string::npos || underscore == 0 || dot == std::string::npos ||
        dot < underscore + 2 || dot + 1 == name.size())
        return "the file name is not of the form prefix_name.ext";
    return {};
}

ModDescriptionsSO ModDescriptionsSO::Load(const std::string& file,
                                          const std::string& addonsFolder) {
    ModDescriptionsSO so;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Catalogue " + file + ": cannot be read");
        return so;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, addonsFolder);
}

ModDescriptionsSO ModDescriptionsSO::Parse(const std::string& text, const std::string& file,
                                           const std::string& addonsFolder) {
    ModDescriptionsSO so;
    CatalogueReader read;
    if (!nlohmann::json::sax_parse(text, &read)) {
        Engine::Log::Error("Catalogue " + file + ": not a JSON object");
        return so;
    }
    so.data = ReadList(read.data, "data", file, addonsFolder, &so.offered);
    so.subMods = ReadList(read.subMods, "subMods", file, addonsFolder, nullptr);
    return so;
}
