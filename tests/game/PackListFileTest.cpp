// The game's pack list files: what an edit keeps (other entries, order, unknown fields, the
// byte-order mark), what it refuses (a damaged list), and the backup beside it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/TestSupport.h"
#include "game/PackListFile.h"

using namespace TestSupport;
using namespace Game;
namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {
const std::string ours = "11111111-2222-4333-8444-555555555555";
const std::string other = "66666666-7777-4888-9999-aaaaaaaaaaaa";
const std::string bom = "\xEF\xBB\xBF";

ordered_json ParseList(std::string text) {
    if (text.compare(0, 3, bom) == 0) text.erase(0, 3);
    return ordered_json::parse(text);
}

struct AddCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    PackListEdit::Status status;
    std::string after;  // the list expected afterwards, as JSON ("" = file untouched)
};
}  // namespace

TEST(PackListFile, AddKeepsWhatOthersWrote) {
    const std::string otherEntry =
        R"({"pack_id": ")" + other + R"(", "version": [2, 0, 0], "subpack": "low"})";
    const std::string oursNew = R"({"pack_id": ")" + ours + R"(", "version": [1, 2, 0]})";
    const AddCase cases[] = {
        {"missing", std::nullopt, PackListEdit::Status::Changed, "[" + oursNew + "]"},
        {"empty file", "", PackListEdit::Status::Changed, "[" + oursNew + "]"},
        {"other entries and unknown fields keep their order", "[" + otherEntry + "]",
         PackListEdit::Status::Changed, "[" + otherEntry + "," + oursNew + "]"},
        {"byte-order mark", bom + "[" + otherEntry + "]", PackListEdit::Status::Changed,
         "[" + otherEntry + "," + oursNew + "]"},
        {"listed already at this version", "[" + oursNew + "]", PackListEdit::Status::Unchanged,
         ""},
        {"damaged", "[{\"pack_id\": ", PackListEdit::Status::Damaged, ""},
        {"not a list", R"({"pack_id": "x"})", PackListEdit::Status::Damaged, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path file = dir / "world/world_resource_packs.json";
        if (c.before) WriteFile(file, *c.before);
        auto edit = AddToPackList(file, {{ours, {1, 2, 0}}});
        EXPECT_EQ(edit.status, c.status) << c.name << ": " << edit.error;
        if (c.after.empty()) {
            EXPECT_EQ(fs::exists(file) ? ReadFile(file) : std::string("(none)"),
                      c.before.value_or("(none)"))
                << c.name;
            if (c.status == PackListEdit::Status::Damaged) {
                EXPECT_NE(edit.error.find("left as it is"), std::string::npos) << c.name;
            }
        } else {
            EXPECT_EQ(ParseList(ReadFile(file)), ordered_json::parse(c.after)) << c.name;
            bool hadBom = c.before && c.before->compare(0, 3, bom) == 0;
            EXPECT_EQ(ReadFile(file).compare(0, 3, bom) == 0, hadBom) << c.name;
            EXPECT_EQ(fs::exists(PackListBackup(file)), c.before.has_value()) << c.name;
            if (c.before) {
                EXPECT_EQ(ReadFile(PackListBackup(file)), *c.before) << c.name;
            }
        }
    }
}

TEST(PackListFile, AddBringsAListedVersionUpAndKeepsItsFields) {
    TempDir dir;
    fs::path file = dir / "list.json";
    std::string upper = ours;
    for (auto& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    WriteFile(file, R"([{"pack_id": ")" + upper + R"(", "version": [1, 0, 0], "subpack": "hi"}])");
    ASSERT_TRUE(AddToPackList(file, {{ours, {1, 2, 0}}}).Changed());
    auto list = ParseList(ReadFile(file));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["version"], ordered_json::parse("[1,2,0]"));
    EXPECT_EQ(list[0]["subpack"], "hi");
}

TEST(PackListFile, RemoveAndMoveTouchOnlyTheirEntry) {
    TempDir dir;
    fs::path file = dir / "list.json";
    const std::string third = "99999999-7777-4888-9999-aaaaaaaaaaaa";
    auto entry = [](const std::string& id) {
        return R"({"pack_id": ")" + id + R"(", "version": [1, 0, 0], "note": ")" + id + "\"}";
    };
    WriteFile(file, bom + "[" + entry(other) + "," + entry(ours) + "," + entry(third) + ", 7]");

    EXPECT_TRUE(MoveInPackList(file, ours, true).Changed());
    EXPECT_FALSE(MoveInPackList(file, ours, true).Changed());  // first already
    auto read = ReadPackList(file);
    ASSERT_EQ(read.entries.size(), 3u);  // the stray 7 is kept but is no entry
    EXPECT_EQ(read.entries[0].uuid, ours);
    EXPECT_EQ(read.entries[1].uuid, other);

    EXPECT_TRUE(RemoveFromPackList(file, {ours}).Changed());
    EXPECT_FALSE(RemoveFromPackList(file, {ours}).Changed());
    auto list = ParseList(ReadFile(file));
    EXPECT_EQ(list, ordered_json::parse("[" + entry(other) + "," + entry(third) + ", 7]"));
    EXPECT_EQ(ReadFile(file).compare(0, 3, bom), 0);

    EXPECT_FALSE(RemoveFromPackList(dir / "missing.json", {ours}).Changed());
    EXPECT_FALSE(fs::exists(dir / "missing.json"));
}

TEST(PackListFile, ReadReportsDamageAndSkipsStrayEntries) {
    TempDir dir;
    struct Case {
        const char* name;
        std::optional<std::string> text;
        PackListRead::Status status;
        size_t entries;
    } cases[] = {
        {"missing", std::nullopt, PackListRead::Status::Missing, 0},
        {"bom and two", bom + R"([{"pack_id":"A"},{"pack_id":"b","version":[1,0,0]}])",
         PackListRead::Status::Read, 2},
        {"strays", R"([1, "x", {"version":[1,0,0]}, {"pack_id": 5}])", PackListRead::Status::Read,
         0},
        {"damaged", "[{", PackListRead::Status::Damaged, 0},
        {"object", "{}", PackListRead::Status::Damaged, 0},
    };
    for (const auto& c : cases) {
        fs::path file = dir / (std::string(c.name) + ".json");
        if (c.text) WriteFile(file, *c.text);
        auto read = ReadPackList(file);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.entries.size(), c.entries) << c.name;
        if (c.status == PackListRead::Status::Damaged) {
            EXPECT_NE(read.error.find(file.string()), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(ReadPackList(dir / "bom and two.json").entries[0].uuid, "a");
}
