// The silent audio device, WAV headers and the command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "main/HostServices.h"
#include "main/Options.h"
#include "main/headless/HeadlessAudio.h"
#include "main/headless/HeadlessScreen.h"
#include "platform/Services.h"
#include "platform/desktop/WavInfo.h"

using Platform::Desktop::WavInfo;

namespace {

std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         uint32_t dataBytes, size_t actualData) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("LIST");
    u32(3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd chunk, padded
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(uint16_t(channels * bits / 8));
    u16(bits);
    tag("data");
    u32(dataBytes);
    b.resize(b.size() + actualData, 0);
    return b;
}

TEST(WavInfo, LengthFromTheHeaderAndDamagedFilesRefused) {
    auto ok = Wav(1, 2, 44100, 16, 44100 * 4, 44100 * 4);
    auto info = WavInfo::Parse(ok.data(), ok.size(), nullptr);
    ASSERT_TRUE(info);
    EXPECT_FLOAT_EQ(info->Seconds(), 1.0f);

    auto cut = Wav(1, 1, 1000, 8, 1000, 500);  // truncated: plays what is there
    ASSERT_TRUE(WavInfo::Parse(cut.data(), cut.size(), nullptr));
    EXPECT_FLOAT_EQ(WavInfo::Parse(cut.data(), cut.size(), nullptr)->Seconds(), 0.5f);

    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"not RIFF", std::vector<uint8_t>(64, 'x')},
        {"compressed", Wav(2, 1, 8000, 16, 100, 100)},
        {"zero channels", Wav(1, 0, 8000, 16, 100, 100)},
        {"header only", std::vector<uint8_t>(ok.begin(), ok.begin() + 12)},
        {"format cut short", std::vector<uint8_t>(ok.begin(), ok.begin() + 30)},
    };
    for (auto& b : bad) {
        SCOPED_TRACE(b.what);
        std::string why;
        EXPECT_FALSE(WavInfo::Parse(b.bytes.data(), b.bytes.size(), &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(HeadlessAudio, ClipPlaysForItsLengthInScaledTimeAndIsCounted) {
    Engine::Runtime runtime(std::make_unique<Engine::FixedClock>(1.f / 60));
    runtime.Start();
    Platform::Records records;
    auto recorded = Vantor::Host::RecordedAudio(
        std::make_unique<Vantor::Host::HeadlessAudio>(VANTOR_ASSETS), records);
    Platform::IAudio& audio = *recorded;
    EXPECT_EQ(audio.LoadClip("sounds/no-such.wav"), nullptr);
    Platform::AudioClip* click = audio.LoadClip("sounds/click.wav");
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->Length(), 0.06f, 1e-4);

    auto source = audio.CreateSource();
    EXPECT_FALSE(source->IsPlaying());
    source->PlayOneShot(click);
    source->PlayOneShot(nullptr);  // ignored, not counted
    EXPECT_TRUE(source->IsPlaying());
    for (int i = 0; i < 3; ++i) runtime.RunFrame();  // 0.05 s
    EXPECT_TRUE(source->IsPlaying());
    runtime.RunFrame();  // 0.0667 s
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(records.clicks, 1);
}

TEST(Options, CommandLineValuesAndMistakes) {
    auto good = Vantor::Host::ParseOptions(
        {"--headless", "--scale", "0.25", "--safe-area", "0,40,270,400", "--script", "-"});
    ASSERT_EQ(good.error, "");
    EXPECT_TRUE(good.options.headless);
    EXPECT_EQ(good.options.ScreenWidth(), 270);
    EXPECT_EQ(good.options.ScreenHeight(), 480);
    ASSERT_TRUE(good.options.safeArea);
    EXPECT_EQ(*good.options.safeArea, (Engine::Rect{0, 40, 270, 400}));
    Vantor::Host::HeadlessScreen screen(270, 480, good.options.safeArea);
    EXPECT_EQ(screen.SafeArea(), (Engine::Rect{0, 40, 270, 400}));
    EXPECT_EQ(Vantor::Host::HeadlessScreen(270, 480).SafeArea(), (Engine::Rect{0, 0, 270, 480}));

    const std::vector<std::string> bad[] = {
        {"--scale"},
        {"--scale", "big"},
        {"--scale", "0"},
        {"--safe-area", "1,2,3"},
        {"--safe-area", "1,2,3,4,5"},
        {"--safe-area", "0,0,-5,10"},
        // Outside the 540x960 screen, or reaching past one of its edges.
        {"--safe-area", "0,0,600,960"},
        {"--safe-area", "-1,0,540,960"},
        {"--safe-area", "0,100,540,880"},
        {"--safe-area", "0,0,0,960"},
        {"--frobnicate"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_NE(Vantor::Host::ParseOptions(args).error, "");
    }
    EXPECT_EQ(Vantor::Host::ParseOptions({"--safe-area", "0,0,540,880"}).error, "");
    EXPECT_THAT(Vantor::Host::ParseOptions({"--safe-area", "0,0,540,980"}).error,
                testing::HasSubstr("inside the 540x960 screen"));
}

}  // namespace
