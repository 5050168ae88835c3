// Every sound of the audio table and the cover music, as the package ships
// them, decode with the mixer the desktop backend plays them through, and
// last as long as their use wants: effects short, music long enough to loop.
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "archive/MPQFileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"

using namespace larder;

namespace {

struct TableSound {
    int id;
    int kind;  // 1 music, otherwise an effect
    std::string path;
};

std::vector<TableSound> audioTable() {
    std::ifstream csv(std::string(LARDER_SOURCE_DIR) + "/content/tables/audio.csv");
    std::vector<TableSound> out;
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        const auto first = line.find(','), last = line.rfind(',');
        const auto kindAt = line.rfind(',', last - 1);
        out.push_back({std::stoi(line.substr(0, first)), std::stoi(line.substr(kindAt + 1, last - kindAt - 1)),
                       line.substr(last + 1)});
    }
    return out;
}

class SoundDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string package = std::string(LARDER_BINARY_DIR) + "/package/";
        eng::FileUtils::getInstance()->setPackagePath(package);
        ASSERT_TRUE(MPQFileUtils::initMPQFileUtils(package + "data.mpq"));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
        eng::Director::reset();
    }
    // Seconds of sound in the file, or a negative value when it does not decode.
    double seconds(const std::string& path) {
        eng::Data bytes;
        if (!eng::FileUtils::getInstance()->getContents(path, &bytes) || bytes.empty()) return -1;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) return -2;
        const double frame = channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
        const double s = chunk->alen / frame / rate;
        Mix_FreeChunk(chunk);
        return s;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
};

TEST_F(SoundDecodeTest, EverySoundDecodesAndEffectsAreShortAndMusicLong) {
    const std::vector<TableSound> sounds = audioTable();
    ASSERT_GT(sounds.size(), 60u);
    for (const TableSound& s : sounds) {
        SCOPED_TRACE(std::to_string(s.id) + " " + s.path);
        const double length = seconds(s.path);
        ASSERT_GT(length, 0) << "does not decode";
        if (s.kind == 1) {
            EXPECT_GT(length, 8.0) << "music loops: a short track repeats too soon";
            EXPECT_LT(length, 180.0);
        } else {
            EXPECT_GT(length, 0.04) << "too short to hear";
            EXPECT_LT(length, 3.0) << "effects overlap the play: keep them short";
        }
    }
    // The cover music goes under its fixed name whatever its bytes are.
    EXPECT_GT(seconds("audio/audio_bgm/cover.mp3"), 8.0);
}

}  // namespace
