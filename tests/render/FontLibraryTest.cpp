// Fonts come from fontconfig, with the DejaVu files at their Debian path when it has none.
#include "render/FontLibrary.h"

#include <gtest/gtest.h>

#include <set>

#include "common/TestSupport.h"

using Engine::Render::FontLibrary;
using namespace TestSupport;

TEST(FontLibrary, FontconfigPicksAFileForEachStyle) {
    std::set<std::string> files;
    for (int style = 0; style < 4; ++style) {
        std::string file = FontLibrary::FindFontFile(style & 1, style & 2);
        SCOPED_TRACE(file);
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        files.insert(file);
    }
    EXPECT_EQ(files.size(), 4u) << "bold and italic have their own faces";
    FontLibrary fonts;
    EXPECT_NE(fonts.Get(true, 24), nullptr);
}

TEST(FontLibrary, TheFileIsWhereFontconfigKnowsIt) {
    // A configuration whose only font is a copy in a folder of ours.
    TempDir dir;
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file(std::string(FontLibrary::kDefaultFolder) + "/DejaVuSans.ttf",
                               dir / "fonts/Copy.ttf");
    WriteFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                      (dir / "fonts").string() + "</dir><cachedir>" +
                                      (dir / "cache").string() + "</cachedir></fontconfig>\n");
    EnvOverride env;
    env.Set("FONTCONFIG_FILE", (dir / "fonts.conf").string());
    EXPECT_EQ(FontLibrary::FindFontFile(false, false), (dir / "fonts/Copy.ttf").string());
}

TEST(FontLibrary, WithoutFontconfigFontsTheDebianDejaVuFiles) {
    TempDir dir;
    WriteFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    EnvOverride env;
    env.Set("FONTCONFIG_FILE", (dir / "fonts.conf").string());
    env.Set("HOME", dir.str());
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    env.Set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(FontLibrary::FindFontFile(false, false),
              std::string(FontLibrary::kDefaultFolder) + "/DejaVuSans.ttf");
    EXPECT_EQ(FontLibrary::FindFontFile(true, true),
              std::string(FontLibrary::kDefaultFolder) + "/DejaVuSans-BoldOblique.ttf");
}
