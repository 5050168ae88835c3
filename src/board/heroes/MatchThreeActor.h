#pragma once
// One hero beside the board: its body, the aura it wears while its energy is
// full, the flash of a cast, and its energy. The skeletons are optional (a
// level run without art, by a tool or a test, keeps the energy and the
// moods all the same).
#include <functional>

#include "engine/core/Node.h"

namespace eng {
class SkeletonAnimation;
}

namespace larder {

class MatchThreeActor : public eng::Node {
public:
    static constexpr float kBodyScale = 0.33f;

    static MatchThreeActor* create(int index);
    using eng::Node::init;
    bool init(int index);

    int getId() const { return id_; }
    // The hero table's row for the index: skeleton, atlas and maximum
    // energy; false when the table or the row is missing.
    static bool readRow(int index, std::string& skeleton, std::string& atlas, int& maxEnergy);

    // The entrance: the body shows and plays "ruchang", then idles.
    void start();
    // Moods: the colour of the move became this hero's, or stopped being it.
    void active();
    void nonactive();
    // Plays the cast; `release` runs once, at the animation's event, or at
    // its end when no event came, or at once without a body to play it.
    void castPassiveSkill(std::function<void()> release);

    int getEnergy() const { return energy_; }
    void setEnergy(int value);
    int getMaxEnergy() const { return maxEnergy_; }
    // Adds up to the maximum; true when the hero became full by it.
    bool addEnergy(int amount);
    void fullEnergy() { setEnergy(maxEnergy_); }
    // Spends a full bar: energy 0, aura off. False unless full.
    bool useEnergy();
    // A hero without a usable maximum (no table row, or 0) is never full.
    bool isEnoughEnergy() const { return maxEnergy_ > 0 && energy_ >= maxEnergy_; }
    // 0..100; 0 without a usable maximum.
    float getEnergyPercent() const;

    void playSurroundEffect();
    void stopSurroundEffect();
    void setTimeScale(float scale);

    eng::SkeletonAnimation* getBody() const { return body_; }
    eng::SkeletonAnimation* getAura() const { return aura_; }
    eng::SkeletonAnimation* getFlash() const { return flash_; }
    // The last sound the hero asked for (the board plays it).
    std::function<void(int)> playSound;

private:
    int id_ = -1;
    int energy_ = 0;
    int maxEnergy_ = 0;
    eng::SkeletonAnimation* body_ = nullptr;
    eng::SkeletonAnimation* aura_ = nullptr;
    eng::SkeletonAnimation* flash_ = nullptr;
};

}  // namespace larder
