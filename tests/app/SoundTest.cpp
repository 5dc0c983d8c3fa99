// The sound level and flag, the start routine's restores and the main menu's sound toggle.
#include "ShellFixture.h"
#include "engine/ui/Toggle.h"

namespace ShellTest {
namespace {

class Sound : public ShellFixture {
protected:
    Engine::UI::Toggle* SoundToggle() { return Get<Engine::UI::Toggle>("Sound"); }
};

TEST_F(Sound, FirstStartTurnsSoundOnAtFullLevelAndStoresIt) {
    Start();
    RunFrames(1);
    EXPECT_TRUE(Vantor::SoundsManager::IsSoundOn());
    EXPECT_EQ(sounds->SoundLevel(), 1.0f);
    EXPECT_EQ(prefs.floats.at("soundLv"), 1.0f);
    EXPECT_TRUE(SoundToggle()->IsOn());
    EXPECT_EQ(Clicks(), 1);  // the toggle set from the flag raises its event: one click
}

TEST_F(Sound, AStoredZeroLevelStartsSilentAndTheToggleOnlyFlipsTheFlag) {
    prefs.floats["soundLv"] = 0;
    Start();
    RunFrames(1);
    EXPECT_FALSE(Vantor::SoundsManager::IsSoundOn());
    EXPECT_FALSE(SoundToggle()->IsOn());
    sounds->PlayClick();
    EXPECT_EQ(Clicks(), 0);

    SoundToggle()->SetIsOn(true);
    EXPECT_TRUE(Vantor::SoundsManager::IsSoundOn());
    EXPECT_EQ(Clicks(), 1);  // played, at volume 0
    EXPECT_EQ(audio.state.volume, 0.0f);
    EXPECT_EQ(sounds->SoundLevel(), 0.0f);
    EXPECT_EQ(prefs.floats.at("soundLv"), 0.0f);
}

TEST_F(Sound, OffIsSilentOnIsConfirmedAndBusyClicksAreDropped) {
    Start();
    RunFrames(1);
    int clicks = Clicks();
    SoundToggle()->SetIsOn(false);
    EXPECT_EQ(Clicks(), clicks);
    SoundToggle()->SetIsOn(true);
    EXPECT_EQ(Clicks(), clicks + 1);

    audio.state.playing = true;  // the last click still sounds: a new one is dropped, not queued
    sounds->PlayClick();
    audio.state.playing = false;
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(Sound, TheLevelSetsVolumeFlagAndStoreTogether) {
    Start();
    RunFrames(1);
    sounds->SetSoundLevel(0.25f);
    EXPECT_EQ(audio.state.volume, 0.25f);
    EXPECT_TRUE(Vantor::SoundsManager::IsSoundOn());
    EXPECT_EQ(prefs.floats.at("soundLv"), 0.25f);
    sounds->SetSoundLevel(0);
    EXPECT_FALSE(Vantor::SoundsManager::IsSoundOn());
    Vantor::SoundsManager::SetIsSoundOn(true);  // the flag alone leaves level and store
    EXPECT_EQ(sounds->SoundLevel(), 0.0f);
    EXPECT_EQ(prefs.floats.at("soundLv"), 0.0f);
}

TEST_F(Sound, TheFlagStartsOffInEveryRun) {
    Start();
    RunFrames(1);
    ASSERT_TRUE(Vantor::SoundsManager::IsSoundOn());
    runtime.reset();  // a restart resets the app's statics
    EXPECT_FALSE(Vantor::SoundsManager::IsSoundOn());
}

struct LocaleCase {
    const char* stored;    // null: no "locale" key
    const char* selected;
};

class StartLocale : public ShellFixture, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(StartLocale, TheStoredLanguageIsRestoredAtStart) {
    if (GetParam().stored) prefs.strings["locale"] = GetParam().stored;
    Start();
    RunFrames(1);
    auto* selected = localization.SelectedLocale();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->code, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Codes, StartLocale,
                         ::testing::Values(LocaleCase{nullptr, "en"}, LocaleCase{"ru", "ru"},
                                           // Unknown: the language chosen before stays.
                                           LocaleCase{"zz", "en"}));

}  // namespace
}  // namespace ShellTest
