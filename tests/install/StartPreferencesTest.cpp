// What a start does with the stored preferences: a damaged sound level, and a start that
// changes nothing leaving the file alone.
#include <chrono>

#include "AppFixture.h"
#include "app/SoundsManager.h"
#include "platform/IPreferences.h"

namespace InstallTests {
namespace {

class StartPreferencesTest : public AppFixture {
protected:
    std::filesystem::path PrefsFile() { return root / "data" / "prefs.json"; }
    void StoreLevel(const std::string& jsonValue) {
        TestSupport::WriteFile(PrefsFile(), R"({"IsAdmobNpa": "1", "IsPeloraAdsConsent": "false",)"
                                            R"( "soundLv": )" +
                                                jsonValue + "}");
    }
    // Dates the file back, so that any later write shows in its time stamp.
    void AgeFile() {
        std::filesystem::last_write_time(
            PrefsFile(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    }
    bool Rewritten() {
        return std::filesystem::last_write_time(PrefsFile()) >
               std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    }
    Vantor::SoundsManager* Sounds() { return Find<Vantor::SoundsManager>("App"); }
};

struct LevelCase {
    const char* stored;  // JSON text of "soundLv" in the file
    float level;         // level after the start
    bool rewritten;      // whether the start wrote "soundLv" back
};

class StoredSoundLevel : public StartPreferencesTest,
                         public ::testing::WithParamInterface<LevelCase> {};

TEST_P(StoredSoundLevel, DamagedCountsAsMissingOutOfRangeIsClampedOnlyChangesAreWritten) {
    StoreLevel(GetParam().stored);
    AgeFile();
    Launch(false);
    Wait(1);
    ASSERT_NE(Sounds(), nullptr);
    EXPECT_FLOAT_EQ(Sounds()->SoundLevel(), GetParam().level);
    EXPECT_EQ(Vantor::SoundsManager::IsSoundOn(), GetParam().level != 0);
    host.reset();  // the system ends the app: unsaved changes are written
    EXPECT_EQ(Rewritten(), GetParam().rewritten);
    auto stored = nlohmann::json::parse(TestSupport::ReadFile(PrefsFile()));
    EXPECT_FLOAT_EQ(stored["soundLv"].get<float>(), GetParam().level) << stored.dump();
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSoundLevel,
                         ::testing::Values(LevelCase{R"("loud")", 1, true},
                                           LevelCase{"null", 1, true}, LevelCase{"[1]", 1, true},
                                           LevelCase{"1e40", 1, true}, LevelCase{"2.5", 1, true},
                                           LevelCase{"-1", 0, true}, LevelCase{"0", 0, false},
                                           LevelCase{"0.5", 0.5f, false}));

TEST_F(StartPreferencesTest, AStartThatChangesNothingLeavesTheFileAlone) {
    Launch(true);
    FinishLoading();
    host.reset();
    ASSERT_TRUE(Rewritten());  // the first start stores the sound level
    AgeFile();

    Launch(true);  // sets the stored consent choices again, to the same values
    FinishLoading();
    host.reset();
    EXPECT_FALSE(Rewritten());
}

// The stored language wins when the table has it; a code it lacks falls back to the system
// language, as on a first start, with one warning instead of one per text.
struct LocaleCase {
    const char* stored;  // "locale" in the file; null: none stored
    const char* system;  // LANGUAGE
    const char* selected;
    int unknownWarnings;
};

class StoredLocale : public StartPreferencesTest,
                     public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(StoredLocale, UnknownCodeFallsBackToTheSystemLanguageAndSaysSoOnce) {
    const LocaleCase& c = GetParam();
    env.Set("LANGUAGE", c.system);
    std::string stored = c.stored ? std::string(R"(, "locale": ")") + c.stored + "\"" : "";
    TestSupport::WriteFile(PrefsFile(), R"({"IsAdmobNpa": "1", "IsPeloraAdsConsent": "false")" +
                                            stored + "}");
    Launch(false);
    FinishLoading();
    const auto* locale = Services().localization->SelectedLocale();
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(locale->code, c.selected);
    EXPECT_EQ(CountLogged("Unknown stored locale"), c.unknownWarnings);
    EXPECT_EQ(CountLogged("Missing string"), 0);
    if (c.stored) {
        auto file = nlohmann::json::parse(TestSupport::ReadFile(PrefsFile()));
        EXPECT_EQ(file["locale"], c.stored) << "the stored choice is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, StoredLocale,
                         ::testing::Values(LocaleCase{"fr", "de", "fr", 0},
                                           LocaleCase{nullptr, "de", "de", 0},
                                           LocaleCase{"xx", "de", "de", 1},
                                           LocaleCase{"", "es", "es", 1}));

}  // namespace
}  // namespace InstallTests
