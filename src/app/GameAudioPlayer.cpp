/*
 * Turns sound numbers into file names through the audio table and hands them to the audio engine
 * once the profile's switches allow it. Music is remembered by its number, so asking for the
 * current track changes nothing. Each effect has a flag that a scheduler timer clears. Those
 * timers capture this object and have it as their target, so they must be gone before it is
 * deleted.
 */
#include "app/GameAudioPlayer.h"

#include <fmt/format.h>

#include "data/DBCManage.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scheduler.h"
#include "engine/media/audio/SimpleAudioEngine.h"
#include "profile/UserData.h"

namespace larder {

namespace {
GameAudioPlayer*& slot() {
    static GameAudioPlayer* instance = nullptr;
    return instance;
}
}  // namespace

GameAudioPlayer* GameAudioPlayer::getInstance() {
    if (slot() == nullptr) slot() = new GameAudioPlayer();
    return slot();
}

void GameAudioPlayer::destroyInstance() {
    // Peeking avoids creating a director only to find that it has no timers to remove.
    if (slot() != nullptr && eng::Director::peekInstance() != nullptr)
        eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(slot());
    delete slot();
    slot() = nullptr;
}

int GameAudioPlayer::preloadMarkedEffects() {
    const DBC* table = DBCManage::getInstance()->getDataBase(kAudioTable);
    // Column 3 being present also covers the kind column, 2, read in the loop.
    if (table == nullptr || table->getColumnCount() <= kFileColumn || table->getColumnType(kFileColumn) != DBC::kTypeString)
        return 0;
    int count = 0;
    for (int row = 0; row < table->getRowCount(); ++row) {
        // Here the row is a position counted from 0; getAudioFilename searches by the sound's id
        // instead.
        const DBC::DBC_FIELD* kind = table->search(row, kKindColumn);
        const char* file = table->getString(row, kFileColumn);
        if (kind == nullptr || kind->toInt() != kPreloadKind || file == nullptr) continue;
        eng::SimpleAudioEngine::getInstance()->preloadEffect(file);
        ++count;
    }
    return count;
}

std::string GameAudioPlayer::getAudioFilename(int id) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kAudioTable);
    if (table == nullptr || table->getColumnCount() <= kFileColumn ||
        table->getColumnType(kFileColumn) != DBC::kTypeString)
        return {};
    const DBC::DBC_FIELD* row = table->search(id);
    if (row == nullptr) return {};
    const char* file = row[kFileColumn].toString();
    return file == nullptr ? std::string() : std::string(file);
}

void GameAudioPlayer::_playBGM(int id, float) {
    if (id == currentMusicId_) return;
    // Checked before stopAll, so with music switched off the remembered number stays as it was.
    if (!larder::UserData::getInstance()->isPlayMusic()) return;
    stopAll();
    // Must follow stopAll, which resets the number to -1.
    currentMusicId_ = id;
    eng::SimpleAudioEngine::getInstance()->playBackgroundMusic(getAudioFilename(id), true);
}

std::string GameAudioPlayer::coverMusicFile() {
    const std::string fixed = kCoverMusic;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (files->isFileExist(fixed)) return fixed;
    const std::string base = fixed.substr(0, fixed.rfind('.'));
    for (const char* ext : {".ogg", ".wav"})
        if (files->isFileExist(base + ext)) return base + ext;
    // With no file found the fixed name is still returned, never an empty one.
    return fixed;
}

void GameAudioPlayer::playCoverBGM() {
    if (!larder::UserData::getInstance()->isPlayMusic()) return;
    eng::SimpleAudioEngine::getInstance()->playBackgroundMusic(coverMusicFile(), true);
}

void GameAudioPlayer::stopAll() {
    eng::SimpleAudioEngine::getInstance()->stopBackgroundMusic(false);
    currentMusicId_ = -1;
}

bool GameAudioPlayer::isPlaying(int id) const {
    auto it = playing_.find(id);
    // An id that was never played has no entry and counts as not playing.
    return it != playing_.end() && it->second;
}

void GameAudioPlayer::playSFX(int id, const std::function<void(int, const std::string&)>&) {
    if (!larder::UserData::getInstance()->isPlaySFX()) return;
    if (isPlaying(id)) return;
    // Holds until the timer fires 0.1 s later. A repeat at 0.05 s returns above without reaching
    // the timer, so it does not lengthen the block.
    playing_[id] = true;
    eng::SimpleAudioEngine::getInstance()->playEffect(getAudioFilename(id), false, 1.0f, 0.0f, 1.0f);
    // Keyed per id, so different effects never block each other.
    eng::Director::getInstance()->getScheduler()->schedule([this, id](float) { playing_[id] = false; }, this, 0,
                                                           0, kEffectLife, false, fmt::format("audiolife_{}", id));
}

}  // namespace larder
