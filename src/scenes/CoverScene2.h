#pragma once
// The title cover: its animated picture and music, the first-start copy of
// the archive out of the package with a progress bar, the start-up of the
// game's services, and the start button that leads (after the comic on a
// first start) to the level map.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
class SkeletonAnimation;
class Sprite;
namespace ui {
class LoadingBar;
}
}  // namespace eng

namespace larder {

class CoverScene2 : public eng::Layer {
public:
    static constexpr const char* kSkeleton = "extres/fengmian_2.skel";
    static constexpr const char* kAtlas = "extres/fengmian_2.atlas";
    static constexpr const char* kStartPicture = "extres/enter.png";
    static constexpr const char* kStatementPicture = "extres/shengming.png";
    static constexpr const char* kComicSkeleton = "manhua.skel";
    static constexpr const char* kComicAtlas = "manhua.atlas";
    static constexpr const char* kComicAnimation = "dongzuo";
    static constexpr float kButtonDelay = 0.5f;
    static constexpr float kComicHold = 1.0f;
    // The comic's three panels have their captions in the game text, from
    // this id on, one per panel from the top.
    static constexpr int kComicCaptionText = 16;
    static constexpr int kComicPanels = 3;
    // Each caption's place in the comic (its node stands at the screen's
    // bottom centre) and when it fades in with its panel.
    struct ComicCaption {
        float x, y, width, delay;
    };
    static const ComicCaption kComicCaptions[kComicPanels];
    static constexpr int kCompanyTag = 1;
    static constexpr int kStatementTag = 2;
    static constexpr int kStartButtonTag = 3;
    static constexpr int kComicTag = 4;
    static constexpr int kLoadingBaseTag = 5;
    static constexpr int kLoadingBarTag = 6;
    static constexpr int kLoadingTextTag = 7;
    static constexpr int kStatementPanelTag = 8;

    // Animation name and whether it loops, in the order they are made.
    struct CoverAnimation {
        const char* name;
        bool loop;
        bool atCreation;
    };
    static const std::vector<CoverAnimation>& coverAnimations();
    static const std::vector<std::string>& extractionList();

    // Starts decoding the cover's pictures (its skeleton's atlas pages, the
    // start button) on the worker, so that the cover comes up without
    // stalling a frame. The logo calls it: it is up long enough.
    static void preload();

    static CoverScene2* create();
    bool init() override;
    ~CoverScene2() override;

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // The instance that plays an animation, or null when the skeleton is missing.
    eng::SkeletonAnimation* getAnimation(const std::string& name) const;
    eng::ui::LoadingBar* getLoadingBar() const;
    eng::Node* getStartButton() const { return getChildByTag(kStartButtonTag); }
    bool isExtracting() const { return extracting_; }
    bool hasStarted() const { return started_; }

private:
    void addPlainCover();
    void shootingStar();
    void startExtraction();
    void finishExtraction();
    void addStartButton();
    void startGame();
    void comicDone();

    std::map<std::string, eng::SkeletonAnimation*> animations_;  // children of this layer
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
    bool extracting_ = false;
    std::size_t extractIndex_ = 0;
    bool copyRunning_ = false;
    bool started_ = false;
    bool leaving_ = false;
};

}  // namespace larder
