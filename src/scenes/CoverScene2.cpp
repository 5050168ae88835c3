/*
 * Runs the cover scene from its first picture to the change to the level map. It builds the
 * animated cover, and once the entry transition is over it either unpacks the bundled files, one
 * step per frame, or initialises the app directly. Both ways end in the start button, whose touch
 * leads a returning player straight to the map and a new one through a comic first. A few flags
 * keep the steps in order: extracting_ and copyRunning_ drive the unpacking, leaving_ lets only
 * one departure from the comic through.
 */
#include "scenes/CoverScene2.h"

#include "panels/Payment.h"

#include "app/AppInit.h"
#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "archive/ExtractResource.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RandomSource.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextureCache.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/LoadingBar.h"
#include "panels/PackageChecks.h"
#include "panels/StatementPanel.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"
#include "scenes/ScenePicture.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }
int randomSeconds(int lo, int hi) { return eng::Director::getInstance()->getRandom()->randomInt(lo, hi); }
void stat(const char* name) { larder::Statistics::getInstance()->onEvent(name); }
}  // namespace

// Each name is both the animation played in the shared skeleton and the key for getAnimation. The
// nodes are added in this order at the same z-order, so later entries are drawn over earlier ones.
// The two entries with both flags false stay hidden until onEnterTransitionDidFinish plays them by
// name; another such entry has to be added there too.
const std::vector<CoverScene2::CoverAnimation>& CoverScene2::coverAnimations() {
    static const std::vector<CoverAnimation> list = {
        {"beijing", false, true}, {"liuxing", false, true}, {"liuxing2", false, true},
        {"biaoti", false, false}, {"ren_1", true, true},    {"xiongmao", true, true},
        {"cai", false, true},     {"cai_guang", false, false}, {"xingxing", true, true},
    };
    return list;
}

// Unpacked one after the other in this order; extractIndex_ counts through the list, and reaching
// its size ends the extraction.
const std::vector<std::string>& CoverScene2::extractionList() {
    static const std::vector<std::string> list = {"data.mpq", "data.ver"};
    return list;
}

void CoverScene2::preload() {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    eng::Data text;
    if (eng::FileUtils::getInstance()->getContents(kAtlas, &text)) {
        // Read without its pictures, only for the names of its pages.
        const std::string atlas = kAtlas;
        // Keeps the folder with its slash, since page names are relative to the atlas: "a/b.atlas"
        // gives "a/". Without a slash, rfind yields npos, and npos + 1 wraps to 0, which gives an
        // empty folder.
        const std::string dir = atlas.substr(0, atlas.rfind('/') + 1);
        if (eng::Atlas* pages = eng::Atlas::createWithText(std::string(text.begin(), text.end()), dir, nullptr))
            for (const eng::AtlasPage& page : pages->getPages()) textures->preloadImage(dir + page.name);
    }
    textures->preloadImage(kStartPicture);
}

CoverScene2* CoverScene2::create() { return eng::createAndInit<CoverScene2>(); }

bool CoverScene2::init() {
    if (!Layer::init()) return false;
    const eng::Size size = winSize();
    for (const CoverAnimation& a : coverAnimations()) {
        // Every layer of the cover is its own node over the same skeleton data, so each can play
        // its own animation. One that cannot be made is left out, which is why getAnimation may
        // return null.
        eng::SkeletonAnimation* node = SpineDataCache::getInstance()->createAnimationWithBinary(kSkeleton, kAtlas, 1.0f);
        if (node == nullptr) continue;
        node->setPosition(size.width / 2, size.height / 2);
        addChild(node);
        animations_[a.name] = node;
        // One that waits for the end of the entry transition stays hidden
        // until then: unplayed, it would show the skeleton's whole set-up
        // pose over the others and cost the drawing of it in every frame.
        if (a.atCreation)
            node->setAnimation(0, a.name, a.loop);
        else
            node->setVisible(false);
    }
    if (animations_.empty()) addPlainCover();
    // Only the first star is timed here; from then on shootingStar sets its own next call.
    runAction(eng::Sequence::create(eng::DelayTime::create(static_cast<float>(randomSeconds(3, 5))),
                                    eng::CallFunc::create([this] { shootingStar(); })));
    addPicture(this, "extres/gg_cover.png", {size.width / 2, 20}, {0.5f, 0}, 1, kCompanyTag);
    if (isChinaNet()) {
        // The channel's statement: a button in the top right corner opens it.
        eng::ui::Button* statement = eng::ui::Button::create(kStatementPicture);
        if (statement != nullptr) {
            statement->setPosition(size.width - 50, size.height - 50);
            // The button knows the panel only through this event, so it does not matter that the
            // panel is created after it.
            statement->addClickEventListener([](eng::Ref*) {
                eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(StatementPanel::kShowEvent);
            });
            addChild(statement, 1, kStatementTag);
        }
    }
    // Added after the statement button at the same z-order, so the open panel lies over that
    // button.
    if (StatementPanel* panel = StatementPanel::create()) addChild(panel, 1, kStatementPanelTag);
    GameAudioPlayer::getInstance()->playCoverBGM();
    if (larder::UserData::getInstance()->isFirstLogin()) stat("sPageCover");
    return true;
}

void CoverScene2::addPlainCover() {
    // Without its skeleton the cover still shows a picture and the game's name.
    const eng::Size size = winSize();
    // At z-order -1 the gradient stays below the title and the start button, which are both at 0.
    addChild(eng::LayerGradient::create(eng::Color4B(40, 70, 140, 255), eng::Color4B(250, 190, 110, 255)), -1);
    if (eng::Label* title = eng::Label::createWithSystemFont("larder", "", 96)) {
        title->setPosition(size.width / 2, size.height * 0.62f);
        addChild(title);
    }
}

CoverScene2::~CoverScene2() {
    // The skeleton nodes go first; only then is their data dropped from the cache.
    removeAllChildrenWithCleanup(true);
    animations_.clear();
    SpineDataCache* cache = SpineDataCache::getInstance();
    cache->clear(kSkeleton, kAtlas);
    cache->clear(kComicSkeleton, kComicAtlas);
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    for (const char* name : {"extres/gg_cover.png", "extres/Start.png", kStatementPicture})
        textures->removeTextureForKey(name);
    // Comes last: textures count as unused only when the nodes and the cached skeleton data have
    // let go of them.
    textures->removeUnusedTextures();
}

eng::SkeletonAnimation* CoverScene2::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

// The bar exists only from startExtraction to finishExtraction; outside that span this is null.
eng::ui::LoadingBar* CoverScene2::getLoadingBar() const {
    return getChildByTag<eng::ui::LoadingBar*>(kLoadingBarTag);
}

// Picks one of the two stars with even chance, plays it once and sets a timer for the next call.
// The 2 to 5 seconds count from the start of this star, not from its end.
void CoverScene2::shootingStar() {
    const char* name = eng::Director::getInstance()->getRandom()->random01() < 0.5f ? "liuxing" : "liuxing2";
    eng::SkeletonAnimation* star = getAnimation(name);
    // Without the star's node the scene carries the timer, so the chain goes on and the other star
    // still gets its turn.
    eng::Node* timer = star != nullptr ? static_cast<eng::Node*>(star) : this;
    if (star != nullptr) star->setAnimation(0, name, false);
    timer->runAction(eng::Sequence::create(eng::DelayTime::create(static_cast<float>(randomSeconds(2, 5))),
                                           eng::CallFunc::create([this] { shootingStar(); })));
}

void CoverScene2::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    for (const char* name : {"biaoti", "cai_guang"})
        if (eng::SkeletonAnimation* a = getAnimation(name)) {
            a->setVisible(true);
            a->setAnimation(0, name, false);
        }
    // On either path appInit runs before the payments are attached, and the start button comes
    // after both. With files to unpack, all three wait for finishExtraction.
    if (shouldExtraResource()) {
        stat("start_extra_res");
        startExtraction();
    } else {
        appInit();
        Payment::getInstance()->attach();  // with the profile: answers owed from an earlier run
        scheduleOnce([this](float) { addStartButton(); }, kButtonDelay, "addStartButton");
    }
}

void CoverScene2::startExtraction() {
    const eng::Size size = winSize();
    addPicture(this, "extres/loading_base.png", {size.width / 2, 200}, {0.5f, 0.5f}, 1, kLoadingBaseTag);
    eng::ui::LoadingBar* bar = eng::ui::LoadingBar::create("extres/loading_bar.png", 0);
    if (bar == nullptr) bar = eng::ui::LoadingBar::create();
    bar->setPosition(size.width / 2, 200);
    addChild(bar, 2, kLoadingBarTag);
    addPicture(this, "extres/loading_text.png", {size.width / 2, 170}, {0.5f, 0.5f}, 1, kLoadingTextTag);
    // The state must be set before the direct call of update below, which returns at once unless
    // extracting_ is true. That call starts the first file without waiting a frame.
    extracting_ = true;
    extractIndex_ = 0;
    copyRunning_ = false;
    scheduleUpdate();
    update(0);
}

// A small state machine that takes one step per call: poll the running copy, start the next file,
// or finish. With two files, extractIndex_ goes from 0 to 1 to 2 as each copy ends, and the call
// that finds 2 finishes the extraction.
void CoverScene2::update(float) {
    if (!extracting_) return;
    ExtractResourceHelper* helper = ExtractResourceHelper::getInstance();
    eng::ui::LoadingBar* bar = getLoadingBar();
    if (copyRunning_) {
        if (helper->isIdle()) {
            // The file is done: the bar stays full for this frame, the next
            // file starts on the next.
            if (bar != nullptr) bar->setPercent(100);
            copyRunning_ = false;
            ++extractIndex_;
        } else if (bar != nullptr) {
            const int total = helper->getTotal();
            // Converted to float before dividing, as 50 of 200 would be 0 in whole numbers and is
            // 25 percent here. A total of 0 shows an empty bar instead of dividing by zero.
            bar->setPercent(total > 0 ? static_cast<float>(helper->getDone()) * 100.0f / static_cast<float>(total) : 0);
        }
        return;
    }
    if (extractIndex_ >= extractionList().size()) {
        // Nothing may follow but the return: the call disposes of the helper and removes the bar
        // that the local pointers refer to.
        finishExtraction();
        return;
    }
    // When the helper does not take the file, copyRunning_ stays false and the same file is tried
    // again on the next frame.
    if (helper->extractResource(extractionList()[extractIndex_].c_str())) {
        copyRunning_ = true;
        if (bar != nullptr) bar->setPercent(0);
    }
}

void CoverScene2::finishExtraction() {
    extracting_ = false;
    unscheduleUpdate();
    ExtractResourceHelper::dispose();
    for (int tag : {kLoadingBaseTag, kLoadingBarTag, kLoadingTextTag}) removeChildByTag(tag);
    stat("finish_extra_res");
    appInit();
    Payment::getInstance()->attach();
    addStartButton();
}

void CoverScene2::addStartButton() {
    // A second call would add another button and another listener, so it does nothing.
    if (getStartButton() != nullptr) return;
    const eng::Size size = winSize();
    // Picture, then text, then an empty node: the steps below always have a node to work on, and
    // the game can be started even when nothing is visible.
    eng::Node* start = eng::Sprite::create(kStartPicture);
    if (start == nullptr) start = eng::Label::createWithSystemFont("Tap to start", "", 48);
    if (start == nullptr) start = eng::Node::create();
    start->setCascadeOpacityEnabled(true);
    start->setPosition(size.width / 2, 150);
    start->setOpacity(0);
    // Under the statement panel (z-order 1, added before it), which must
    // cover the button while it is open.
    addChild(start, 0, kStartButtonTag);
    // Invisible for half a second, faded in by one second, then pulsing in cycles of 1.6 seconds.
    // The pulse never ends, so it is started from a callback instead of being a step of the
    // sequence.
    start->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::FadeIn::create(0.5f), eng::CallFunc::create([start] {
             start->runAction(eng::RepeatForever::create(
                 eng::Sequence::create(eng::ScaleTo::create(0.8f, 1.05f), eng::ScaleTo::create(0.8f, 0.95f))));
         })}));

    // The listener belongs to the scene and tests no rectangle, so a touch beside the button
    // starts the game as well. It acts when the touch begins and disables itself before startGame,
    // so a second finger cannot start the game twice.
    touch_ = eng::EventListenerTouchOneByOne::create();
    touch_->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        if (!touch_->isEnabled()) return false;
        touch_->setEnabled(false);
        startGame();
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch_, this);
}

void CoverScene2::startGame() {
    started_ = true;
    GameAudioPlayer::getInstance()->playSFX(sound::kButton);
    GameData::getInstance()->stageEnterMode = 2;
    // The flag is only read here; this scene does not clear it.
    if (!larder::UserData::getInstance()->isFirstLogin()) {
        SceneManager::getInstance()->goScene(StageNormal, true);
        return;
    }
    removeChildByTag(kCompanyTag);
    removeChildByTag(kStatementTag);
    eng::SkeletonAnimation* comic =
        SpineDataCache::getInstance()->createAnimationWithBinary(kComicSkeleton, kComicAtlas, 1.0f);
    eng::TrackEntry* entry = nullptr;
    if (comic != nullptr) {
        // The comic's origin is the middle of the bottom edge. The captions are its children, so a
        // negative x in kComicCaptions lies left of the centre line.
        comic->setPosition(winSize().width / 2, 0);
        addChild(comic, 2, kComicTag);
        entry = comic->setAnimation(0, kComicAnimation, false);
        for (int k = 0; k < kComicPanels; ++k) {
            const ComicCaption& at = kComicCaptions[k];
            // The captions use consecutive text ids, one per panel in the order of kComicCaptions.
            eng::Label* caption = eng::Label::createWithSystemFont(getGameText(kComicCaptionText + k), "", 30);
            if (caption == nullptr) continue;
            caption->setMaxLineWidth(at.width);
            caption->setAlignment(eng::TextHAlignment::CENTER);
            caption->setTextColor(eng::Color4B(90, 58, 26, 255));
            caption->setPosition(at.x, at.y);
            caption->setOpacity(0);
            // The last caption starts at 1.5 seconds and is fully visible at 1.8.
            caption->runAction(eng::Sequence::create(eng::DelayTime::create(at.delay), eng::FadeIn::create(0.3f)));
            comic->addChild(caption, 1);
        }
    }
    // These reports follow fixed times from the start of the comic, not the progress of its
    // animation.
    scheduleOnce([](float) { stat("comics_1"); }, 0.1f, "comics_1");
    scheduleOnce([](float) { stat("comics_2"); }, 1.2f, "comics_2");
    scheduleOnce([](float) { stat("comics_3"); }, 3.0f, "comics_3");
    if (entry == nullptr) {
        // No comic to wait for: go on to the map rather than hang here.
        comicDone();
        return;
    }
    // An entry is only ever set from an existing comic, so comic cannot be null here.
    comic->setCompleteListener([this](eng::TrackEntry* e) {
        if (e->getTrackIndex() == 0) comicDone();
    });
}

// Beside each panel's characters: right of the panda, left of the cook, and
// over the dish, right of the panda cook.
const CoverScene2::ComicCaption CoverScene2::kComicCaptions[kComicPanels] = {
    {120, 1010, 340, 0.2f}, {-130, 630, 320, 0.9f}, {130, 335, 300, 1.5f}};

// May be called more than once, as the listener can report again; leaving_ lets only the first
// call change the scene.
void CoverScene2::comicDone() {
    if (leaving_) return;
    leaving_ = true;
    // With no comic on screen there is nothing to hold, so the map comes at once. Otherwise the
    // last picture stays for kComicHold seconds, also when the comic exists but its animation
    // could not be started.
    if (getChildByTag(kComicTag) == nullptr) {
        SceneManager::getInstance()->goScene(StageNormal, true);
        return;
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kComicHold), eng::CallFunc::create([] {
                                        SceneManager::getInstance()->goScene(StageNormal, true);
                                    })));
}

}  // namespace larder
