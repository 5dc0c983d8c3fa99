// Save names, catalogue lookups and what the loader refuses to offer.
#include <stdexcept>
#include <string>

#include "ShellFixture.h"
#include "catalogue/ModDescriptionsSO.h"

namespace ShellTest {
namespace {

struct SaveNameCase {
    const char* fileName;
    const char* saveName;  // null: rejected with out_of_range
};

class SaveName : public ::testing::TestWithParam<SaveNameCase> {};

TEST_P(SaveName, FollowsTheSaveNameRule) {
    ModDescription md{GetParam().fileName, {}, {}, {}};
    if (GetParam().saveName)
        EXPECT_EQ(md.GetSaveName(), GetParam().saveName);
    else
        EXPECT_THROW(md.GetSaveName(), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveName,
    ::testing::Values(SaveNameCase{"12_Castle.addon", "Castle .addon"},
                      SaveNameCase{"7_Sky_Island.pack", "Sky_Island .pack"},
                      SaveNameCase{"x_a.b.c", "a.b .c"},
                      SaveNameCase{"1_Castle_Keep.mcpack", "Castle_Keep .mcpack"},
                      SaveNameCase{"_Castle.addon", nullptr}, SaveNameCase{"Castle.addon", nullptr},
                      SaveNameCase{"3_Castle", nullptr}, SaveNameCase{"3_Castle.", "Castle ."},
                      SaveNameCase{"a", nullptr}, SaveNameCase{"", nullptr}));

TEST(Catalogue, LookupsOutsideTheListsThrow) {
    ModDescriptionsSO so;
    so.data = {{"1_A.mcpack", {}, {}, {}}, {"2_B.mcpack", {}, {}, {}}};
    EXPECT_EQ(so.GetByID(0).GetFileName(), "1_A.mcpack");
    EXPECT_EQ(so.GetByID(1).GetFileName(), "2_B.mcpack");
    EXPECT_THROW(so.GetByID(2), std::out_of_range);
    EXPECT_THROW(so.GetByID(-1), std::out_of_range);
    EXPECT_THROW(so.GetSubModByID(0), std::out_of_range);
}

class CatalogueLoad : public ::testing::Test {
protected:
    void SetUp() override {
        captureId = Engine::Log::AddCapture([this](Engine::LogLevel level, std::string_view text) {
            if (level == Engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override { Engine::Log::RemoveCapture(captureId); }
    ModDescriptionsSO Load(const std::string& json) {
        temp.Write("catalogue.json", json);
        return ModDescriptionsSO::Load((temp.path / "catalogue.json").string(),
                                       (temp.path / "addons").string());
    }
    bool ErrorNames(const std::string& part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    TempDir temp;
    std::vector<std::string> errors;
    int captureId = -1;
};

TEST_F(CatalogueLoad, UnofferableEntriesAreReportedAndKeepTheOtherIds) {
    temp.Write("addons/1_Good.mcpack", "x");
    temp.Write("addons/5_Last.mcpack", "x");
    temp.Write("secret_file.mcpack", "x");
    auto so = Load(R"({"data": [
        {"fileName": "1_Good.mcpack", "title": "t", "picture": "p", "paragraphs": ["a", "b"]},
        {"fileName": "../secret_file.mcpack"},
        {"fileName": "sub/2_Nested.mcpack"},
        {"fileName": "Plain.mcpack"},
        {"fileName": "4_Missing.mcpack"},
        {"title": "no file name"},
        {"fileName": 7},
        {"fileName": "5_Last.mcpack"}], "subMods": []})");
    ASSERT_EQ(so.data.size(), 8u);
    EXPECT_TRUE(so.IsOffered(0));
    EXPECT_EQ(so.GetByID(0).paragraphs.size(), 2u);
    for (int id = 1; id <= 6; ++id) EXPECT_FALSE(so.IsOffered(id)) << id;
    EXPECT_TRUE(so.IsOffered(7));
    EXPECT_EQ(so.GetByID(7).GetFileName(), "5_Last.mcpack");
    EXPECT_FALSE(so.IsOffered(8));
    EXPECT_TRUE(ErrorNames("data[1] \"../secret_file.mcpack\""));
    EXPECT_TRUE(ErrorNames(
        "data[2] \"sub/2_Nested.mcpack\" is not offered: the file name contains a path separator"));
    EXPECT_TRUE(
        ErrorNames("data[3] \"Plain.mcpack\" is not offered: the file name is not of the form "
                   "prefix_name.ext"));
    EXPECT_TRUE(ErrorNames("data[4] \"4_Missing.mcpack\" is not offered: the file is missing"));
    EXPECT_TRUE(ErrorNames("data[5]"));
    EXPECT_TRUE(ErrorNames("data[6]"));
}

TEST_F(CatalogueLoad, ADamagedFileGivesAnEmptyCatalogue) {
    // Nesting past what the reader follows is refused whole, as damage.
    std::string deep = "{\"data\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    for (std::string text : {std::string("{\"data\": ["), std::string("[1, 2]"),
                             std::string("{\"data\": {}}"), std::string("\xEF\xBB\xBF"), deep}) {
        errors.clear();
        auto so = Load(text);
        EXPECT_TRUE(so.data.empty()) << text.substr(0, 20);
        EXPECT_FALSE(errors.empty()) << text.substr(0, 20);
    }
    // A byte-order mark before a good catalogue is not damage.
    errors.clear();
    temp.Write("addons/1_A.mcpack", "x");
    auto marked = Load("\xEF\xBB\xBF{\"data\": [{\"fileName\": \"1_A.mcpack\"}]}");
    ASSERT_EQ(marked.data.size(), 1u);
    EXPECT_TRUE(marked.IsOffered(0));
    EXPECT_TRUE(errors.empty());
    auto missing = ModDescriptionsSO::Load((temp.path / "nope.json").string(), temp.path.string());
    EXPECT_TRUE(missing.data.empty());
    EXPECT_TRUE(ErrorNames("cannot be read"));
}

TEST(Catalogue, ThePackagedCatalogueOffersEveryEntry) {
    std::string assets = VANTOR_ASSETS;
    auto so = ModDescriptionsSO::Load(assets + "/catalogue.json", assets + "/addons");
    ASSERT_GE(so.data.size(), 8u);
    for (int id = 0; id < static_cast<int>(so.data.size()); ++id) {
        EXPECT_TRUE(so.IsOffered(id)) << so.data[id].fileName;
        EXPECT_NO_THROW(so.GetByID(id).GetSaveName());
    }
}

}  // namespace
}  // namespace ShellTest
