// The game screen around the board: the nodes of the three layouts that the
// board binds, the step counter with its low-steps badge, the score text,
// ring and star boxes, the goal slots with their counters and the goal
// presentation at the start of a level.
//
// Every layout node is optional: a board built without layouts (tools,
// bots, fixture tests) or from a layout that lacks a node simply shows
// nothing there.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/ShellAction.h"
#include "actions/WrapAction.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "app/SoundId.h"
#include "board/MatchThreeJudger.h"
#include "board/view/MatchThreeDish.h"
#include "board/view/ScoreLabelManager.h"
#include "data/GameData.h"
#include "engine/core/Actions.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/layout/ActionTimeline.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/CheckBox.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/TextAtlas.h"
#include "util/GameUtils.h"
#include "util/MoveActions.h"
#include "util/NodeFreeList.h"
#include "util/RadialProgress.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

constexpr int kSceneIdColumn = 45;
constexpr int kFullScore3Column = 16;
constexpr int kFullScore4Column = 17;
constexpr int kZScoreLabels = 12;
constexpr int kZEncourage = 12;
constexpr int kZCaption = 12;
constexpr int kZBubbles = 17;
constexpr int kBubbleCount = 20;
constexpr float kBubbleFlight = 0.9f;
// Lets showRoundLabel stop its own pulse without touching other actions on the label.
constexpr int kTagStepPulse = 7;
// Inclusive: the badge shows at 5 steps left, not at 6.
constexpr int kLowSteps = 5;
constexpr float kDishDelay = 1.0f;
constexpr const char* kBubbleFiles[] = {"paopao.plist", "xing.plist", "diandian.plist"};

// Frames of the rule layer's timeline per goal slot.
constexpr int kOpeningFrames[][2] = {{0, 35}, {40, 75}, {80, 115}};
// One row per goal slot, picked by the slot's index. A larger kMaxGoalSlots needs more rows here
// and in kOpeningFrames, because the callers check the index only against that constant.
constexpr int kShakingFrames[][2] = {{150, 190}, {200, 240}, {250, 290}};

// Tests the root itself before its children and accepts a null root, so a layout that was not
// loaded needs no check by the caller.
eng::Node* findNode(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return root->findChildByName(name);
}

template <class T>
T* findWidget(eng::Node* root, const std::string& name) {
    // A widget of the right name but another class also gives null and is then treated as absent.
    return root ? dynamic_cast<T*>(eng::ui::Helper::seekWidgetByName(root, name)) : nullptr;
}

// Loads a goal picture: a frame of the sprite-frame cache, else a picture
// file of that name.
void loadPicture(eng::ui::ImageView* view, const std::string& name) {
    // An empty name leaves the picture the layout gave.
    if (!view || name.empty()) return;
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame(name))
        view->loadTexture(name, eng::ui::TextureResType::PLIST);
    else
        view->loadTexture(name, eng::ui::TextureResType::LOCAL);
}

// The names from `root` down to `node`, joined by '/'; "" when `node` is
// `root`, and nothing when `node` is not below it.
bool pathBelow(const eng::Node* root, const eng::Node* node, std::string& out) {
    // Climbs from the node to the root, so the names are collected bottom up and joined in
    // reverse. A node B under A under the root gives "A/B".
    std::vector<std::string> names;
    for (const eng::Node* n = node; n; n = n->getParent()) {
        if (n == root) {
            out.clear();
            for (auto it = names.rbegin(); it != names.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
            return true;
        }
        names.push_back(n->getName());
    }
    // The climb ended without meeting the root; out is left as it was.
    return false;
}

}  // namespace

BoardUIState::BoardUIState() = default;
BoardUIState::~BoardUIState() = default;

// ---- binding the layouts ----

void MatchThreeChessBoard::initUI() {
    // Binds the layouts, and the order counts. The effect pools must already exist, the full score
    // must be known before the star boxes are placed, and updateUI comes last because it writes
    // into what was bound.
    events_.record({.kind = BoardEventKind::InitUI});
    GameData* game = GameData::getInstance();
    // 1.
    setSceneId(static_cast<int>(record_.column(kSceneIdColumn)));
    // 2.
    if (eng::Node* caption = findNode(baseLayer_, "tiao_zhan_zi")) caption->setVisible(game->spMode);
    if (auto* level = findWidget<eng::ui::TextAtlas>(baseLayer_, "guan_ka_shu"))
        level->setString(std::to_string(game->currentLevelId));
    // 3.
    ui_.stepLabel = findWidget<eng::ui::TextAtlas>(baseLayer_, "bu_shu");
    // A board that is not shown makes no skeletons; the tests for null further on cover that case.
    if (eng::Node* holder = shown_ ? findNode(baseLayer_, "bu_shu_5") : nullptr) {
        ui_.lowStepBadge = SpineDataCache::getInstance()->createAnimationWithBinary("lianji2.skel", "lianji2.atlas", 0.6f);
        if (ui_.lowStepBadge) {
            // Hidden until showRoundLabel finds the steps low.
            ui_.lowStepBadge->setVisible(false);
            holder->addChild(ui_.lowStepBadge);
        }
    }
    // The score bubbles come from the effect pools (createEffects ran first).
    ui_.bubblePools = {fx_.bubbles, fx_.stars, fx_.dots};
    // 4.
    ui_.scoreLabels = shown_ ? ScoreLabelManager::create() : nullptr;
    if (ui_.scoreLabels) addChild(ui_.scoreLabels, kZScoreLabels);
    // 5. (The combo code may have made it on first use already.)
    if (!encourageSkeleton_ && shown_) {
        encourageSkeleton_ = SpineDataCache::getInstance()->createAnimationWithBinary("lianji.skel", "wushuang.atlas", 1);
        if (encourageSkeleton_) {
            eng::SkeletonAnimation* skeleton = encourageSkeleton_;
            skeleton->setVisible(false);
            skeleton->setPosition(positionForMapLoction(4, 2));
            skeleton->setScale(0.8f);
            // The skeleton hides itself when an animation completes. The listener holds a plain
            // pointer because it belongs to the skeleton: a counted reference would keep the
            // skeleton alive through itself.
            skeleton->setCompleteListener([skeleton](eng::TrackEntry*) { skeleton->setVisible(false); });
            addChild(skeleton, kZEncourage);
        }
    }
    // 6.
    ui_.shuffleCaption =
        shown_ ? SpineDataCache::getInstance()->createAnimationWithBinary("noshicai.skel", "noshicai.atlas", 1) : nullptr;
    if (eng::SkeletonAnimation* caption = ui_.shuffleCaption) {
        caption->setVisible(false);
        caption->setPosition(positionForMapLoction(4, 3));
        // Hides the caption after each run, so showShuffleCaption only has to show it and start
        // the animation.
        caption->setCompleteListener([caption](eng::TrackEntry*) { caption->setVisible(false); });
        addChild(caption, kZCaption);
    }
    // 7.
    if (eng::Node* holder = findNode(baseLayer_, "jing_du_tiao")) {
        ui_.scoreRing = RadialProgress::create();
        if (ui_.scoreRing) holder->addChild(ui_.scoreRing);
    }
    // 8.
    const int boxes = getStarBoxCount();
    // Levels with four star boxes keep their full score in another column than the rest.
    // scorePercent reads this value, so it must be set before the loop below.
    ui_.fullScore = record_.column(boxes == 4 ? kFullScore4Column : kFullScore3Column);
    ui_.stars.clear();
    // Goes over all boxes a layout may have. Those beyond the level's count are hidden and kept
    // out of ui_.stars, and names the layout lacks are passed over.
    for (int i = 0; i < BoardUIState::kMaxStarBoxes; ++i) {
        auto* box = findWidget<eng::ui::CheckBox>(baseLayer_, fmt::format("CheckBox_star_{}", i + 1));
        if (!box) continue;
        if (i >= boxes) {
            box->setVisible(false);
            continue;
        }
        BoardStarBox star;
        star.box = box;
        star.threshold = record_.column(LevelRecord::kTargetScoreColumn + i);
        box->setSelected(false);
        // Each box stands where the ring will be when the score reaches its threshold: 3000 of a
        // full score of 12000 puts it at 25 percent.
        box->setPosition(RadialProgress::getPercentagePositionStar(scorePercent(star.threshold)));
        ui_.stars.push_back(std::move(star));
    }
    // 9.
    ui_.talkBox = findNode(baseLayer_, "dui_hua_kuang");
    if (ui_.talkBox) ui_.talkBox->setVisible(false);
    ui_.scorePanel = findNode(baseLayer_, "fen_shu_di");
    // 10. (The heroes' part is initActor.)
    initRuleUI();
    updateUI();
}

void MatchThreeChessBoard::setSceneId(int id) {
    // The pictures are added to the layout's nodes and none is taken away, so this is meant to run
    // once for a loaded layout.
    ui_.sceneId = id;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // Looks for a sheet frame first and then for a picture file; null when neither can be made,
    // and that layer is then left out.
    auto picture = [frames](const std::string& name) -> eng::Sprite* {
        if (frames->hasSpriteFrame(name)) return eng::Sprite::createWithSpriteFrameName(name);
        return eng::Sprite::create(name);
    };
    if (eng::Node* back = findNode(baseLayer_, "bei_jing")) {
        if (eng::Sprite* s = picture(fmt::format("ZD_up_bg_{}.png", id))) {
            // With this anchor the picture hangs down and to the right from its node, while the
            // floor below grows up and to the right.
            s->setAnchorPoint(eng::Vec2::ANCHOR_TOP_LEFT);
            back->addChild(s);
        }
    }
    if (eng::Node* floor = findNode(baseLayer_, "di_ceng")) {
        if (eng::Sprite* s = picture(fmt::format("zd_di_{}.png", id))) {
            s->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
            floor->addChild(s);
        }
    }
    // Only some scenes have a roof over the top picture.
    if (eng::Node* roof = findNode(baseLayer_, fmt::format("zhe_gai_{}", id))) {
        if (eng::Sprite* s = picture(fmt::format("up_wuding_{}.png", id))) roof->addChild(s);
    }
}

std::vector<int> MatchThreeChessBoard::goalSlotIndices(const std::vector<RuleInfo>& rules) {
    // Returns places in the rule list, not kinds, in the order of the rules. If the first rule is
    // of a kind outside the range and the next two are CollectPepper and CollectBrown, the result
    // is 1, 2. It stops once every slot is taken.
    std::vector<int> out;
    for (std::size_t i = 0; i < rules.size() && out.size() < static_cast<std::size_t>(BoardUIState::kMaxGoalSlots); ++i)
        if (rules[i].type >= CollectPepper && rules[i].type <= CollectBrown) out.push_back(static_cast<int>(i));
    return out;
}

void MatchThreeChessBoard::initRuleUI() {
    // 1.
    ui_.scoreLabel = findWidget<eng::ui::TextAtlas>(baseLayer_, "fen_shu");
    if (ui_.scoreLabel) {
        ui_.scoreLabel->setString("0");
        // Remembered once as the target of the score bubbles; showBubble turns it into board space
        // for each flight.
        ui_.scoreWorldPosition = ui_.scoreLabel->getWorldPosition();
    }
    // 2. Goals beyond the three slots, and goals of a kind the screen has no
    // picture for, get no slot.
    ui_.goals.clear();
    // Without a rule the list is empty and no goal is bound.
    const std::vector<int> shown = rule_ ? goalSlotIndices(rule_->getRules()) : std::vector<int>{};
    // The layout counts its slots from 1, the list of goals from 0.
    for (int n = 1; n <= BoardUIState::kMaxGoalSlots; ++n) {
        eng::Node* slot = findNode(ruleLayer_, fmt::format("juanzhou_{}", n));
        if (!slot) continue;
        // Transparent with its icon and counter until it opens.
        slot->setCascadeOpacityEnabled(true);
        // Done before the test of the count, so slots without a goal are transparent too.
        slot->setOpacity(0);
        if (n > static_cast<int>(shown.size())) continue;
        BoardGoalSlot g;
        g.slot = slot;
        // The opening starts from scale 0, so the layout's scale must be noted first;
        // showCloudAnimation needs it when there is no timeline.
        g.baseScale = slot->getScaleX();
        g.icon = findWidget<eng::ui::ImageView>(slot, "tubiao");
        g.counter = findWidget<eng::ui::TextAtlas>(slot, "shuzi");
        g.goalIndex = shown[static_cast<std::size_t>(n - 1)];
        g.kind = rule_->getRules()[static_cast<std::size_t>(g.goalIndex)].type;
        ui_.goals.push_back(std::move(g));
    }
    // 3.
    const int count = static_cast<int>(ui_.goals.size());
    for (int k = 1; k <= count; ++k) {
        BoardGoalSlot& g = ui_.goals[static_cast<std::size_t>(k - 1)];
        eng::Node* holder = g.slot->getParent();
        eng::Node* place = findNode(ruleLayer_, fmt::format("Node_{}_{}", count, k));
        if (holder && place) {
            eng::Node* above = holder->getParent();
            // The place and the holder may have different parents, so the point goes through world
            // space into the space of the holder's parent.
            holder->setPosition(above ? above->convertToNodeSpace(place->getWorldPosition()) : place->getWorldPosition());
        }
        if (g.icon) {
            // The icon stays unseen until its flying copy lands, or until the slot opens when
            // there is no flight.
            g.icon->setOpacity(0);
            loadPicture(g.icon.get(), rule_->getRuleImage(g.kind));
        }
    }
    // Never played itself: slotTimeline copies the tracks of one slot out of it.
    ui_.ruleTimeline = ruleLayer_ ? eng::ui::LayoutReader::createTimeline("RuleLayer.csb") : nullptr;
}

void MatchThreeChessBoard::updateUI() {
    // Calls the drawing part directly, so setting up the screen records no step event.
    showRoundLabel(steps_, false);
    for (BoardGoalSlot& g : ui_.goals) {
        // Counters take the rule's own number here; after that updateTargetNumber counts the shown
        // value down by itself. Slots exist only if initRuleUI found a rule.
        g.shown = rule_->getRules()[static_cast<std::size_t>(g.goalIndex)].number;
        if (g.counter) g.counter->setString(std::to_string(std::max(g.shown, 0)));
    }
    updateScoreLabel();
}

void MatchThreeChessBoard::showShuffleCaption() {
    eng::SkeletonAnimation* caption = ui_.shuffleCaption;
    if (!caption) return;
    // It is hidden again by the complete listener set in initUI.
    caption->setVisible(true);
    caption->setAnimation(0, "zimu", false);
}

void MatchThreeChessBoard::setScoreLayerZOrder(int z) {
    if (ui_.scorePanel) ui_.scorePanel->setGlobalZOrder(static_cast<float>(z));
}

// ---- goal presentation ----

void MatchThreeChessBoard::showGameTarget() {
    // Opens the goal slots one after another while a copy of each icon flies into its slot. The
    // event is recorded even when there are no goals to show.
    events_.record({.kind = BoardEventKind::ShowGameTarget});
    const int n = static_cast<int>(ui_.goals.size());
    if (n == 0) return;
    // This layout is never added to the scene. It is held only while the start points are read
    // from it and goes when the function returns.
    eng::RefPtr<eng::Node> templ(eng::ui::LayoutReader::createNodeWithVisibleSize("ZDTK.csb"));
    eng::Node* group = templ ? findNode(templ.get(), fmt::format("tiaojian{}", n)) : nullptr;
    WrapAction* wrap = WrapAction::create();
    for (int k = 0; k < n; ++k) {
        BoardGoalSlot& g = ui_.goals[static_cast<std::size_t>(k)];
        const float kf = static_cast<float>(k);
        eng::RefPtr<eng::ui::ImageView> icon = g.icon;
        // The two layouts count differently: with two goals the first flies from "mubiao1" to
        // "mu_biao_wei_zhi_2_0".
        eng::Node* from = group ? findNode(group, fmt::format("mubiao{}", k + 1)) : nullptr;
        eng::Node* to = findNode(ruleLayer_, fmt::format("mu_biao_wei_zhi_{}_{}", n, k));
        eng::Node* copy = from && to && icon ? icon->clone() : nullptr;
        // Without the points of the flight the slot still opens, its icon
        // shown at once, so that no goal stays unseen.
        const bool flies = copy != nullptr;
        // The first slot opens after 1.1 s, the second after 1.4 s, the third after 1.7 s. Each
        // copy sets off at the same moment, since its fade of 0.3 s and wait of 0.8 + 0.3k s add
        // up to the same time.
        wrap->pushBack(ShellAction::create(
            this,
            eng::Sequence::create(eng::DelayTime::create(1.1f + 0.3f * kf),
                                  eng::CallFunc::create([this, k, icon, flies] {
                                      showCloudAnimation(k);
                                      if (!flies && icon) icon->setOpacity(255);
                                  })),
            false));
        if (!copy) continue;
        // Both ends are turned into board space because the copy becomes a child of the board.
        const eng::Vec2 start = convertToNodeSpace(from->getWorldPosition());
        const eng::Vec2 target = convertToNodeSpace(to->getWorldPosition());
        // The copy shrinks from 1.1 to the icon's own scale, so the change from copy to icon does
        // not jump.
        const float scale = icon->getScaleX();
        addChild(copy);
        copy->setVisible(true);
        copy->setPosition(start);
        copy->setScale(1.1f);
        copy->setGlobalZOrder(1);
        // Runs before RemoveSelf, so the real icon is visible before the copy goes. The counted
        // reference keeps the icon alive until the flight ends.
        auto land = eng::CallFunc::create([this, icon, k] {
            icon->setOpacity(255);
            shakeCloudAnimation(k);
        });
        wrap->pushBack(ShellAction::create(
            copy,
            eng::Sequence::create({eng::FadeTo::create(0.3f, 255), eng::DelayTime::create(0.8f + 0.3f * kf),
                                   eng::Spawn::create(eng::ScaleTo::create(0.5f, scale),
                                                      createBezierTo(0.5f, start, target, {0.35f, 0.76f},
                                                                     {0.89f, 1.42f})),
                                   land, eng::RemoveSelf::create()}),
            false));
    }
    // All openings and flights go as one wrapped action to the front of the board's list.
    pushFront(wrap);
}

// Builds a timeline holding only one slot's tracks, ready to play the given frames once. Null for
// a bad index, a missing timeline, a slot outside the rule layer or a slot without tracks; callers
// must handle that.
eng::Action* MatchThreeChessBoard::slotTimeline(int index, int first, int last) {
    if (index < 0 || index >= static_cast<int>(ui_.goals.size())) return nullptr;
    const BoardGoalSlot& g = ui_.goals[static_cast<std::size_t>(index)];
    std::string slotPath;
    if (!ui_.ruleTimeline || !pathBelow(ruleLayer_, g.slot.get(), slotPath)) return nullptr;
    // The layout's timeline names its nodes from the layer; played on the
    // slot itself (so that its tag shows on the slot), the slot's tracks are
    // re-rooted there and the other slots' tracks are left out.
    eng::ui::ActionTimeline* own = eng::ui::ActionTimeline::create();
    own->setFrameRate(ui_.ruleTimeline->getFrameRate());
    own->setDuration(ui_.ruleTimeline->getDuration());
    bool any = false;
    // Taken by value, so the paths of the shared timeline stay whole for the next call.
    for (eng::ui::ActionTimeline::Track t : ui_.ruleTimeline->getTracks()) {
        // With slot path "a/juanzhou_1", the track "a/juanzhou_1" gets an empty path and
        // "a/juanzhou_1/tubiao" becomes "tubiao". The "/" in the prefix test keeps a name such as
        // "juanzhou_10" from matching.
        if (t.nodePath == slotPath) {
            t.nodePath.clear();
        } else if (t.nodePath.compare(0, slotPath.size() + 1, slotPath + "/") == 0) {
            t.nodePath.erase(0, slotPath.size() + 1);
        } else {
            continue;
        }
        own->addTrack(std::move(t));
        any = true;
    }
    if (!any) return nullptr;
    own->gotoFrameAndPlay(first, last, false);
    return own;
}

void MatchThreeChessBoard::showCloudAnimation(int index) {
    if (index < 0 || index >= static_cast<int>(ui_.goals.size()) || index >= BoardUIState::kMaxGoalSlots) return;
    eng::Node* slot = ui_.goals[static_cast<std::size_t>(index)].slot.get();
    // An opening already under way is left to finish rather than started again from scale 0.
    if (slot->getActionByTag(BoardUIState::kTagOpening)) return;
    slot->stopAllActions();
    // initRuleUI left the slot transparent; from here it is opaque and grows from nothing.
    slot->setOpacity(255);
    slot->setScale(0);
    const auto& frames = kOpeningFrames[index];
    eng::Action* opening = slotTimeline(index, frames[0], frames[1]);
    // Without the layout's timeline the slot still opens, in the same time.
    if (!opening) {
        // Each opening row spans 35 frames, so this takes 35 / 60, about 0.58 s.
        const float seconds = static_cast<float>(frames[1] - frames[0]) / 60.0f;
        opening = eng::ScaleTo::create(seconds, ui_.goals[static_cast<std::size_t>(index)].baseScale);
    }
    // The tag is what the test above looks for on the next call.
    opening->setTag(BoardUIState::kTagOpening);
    slot->runAction(opening);
}

void MatchThreeChessBoard::shakeCloudAnimation(int index) {
    if (index < 0 || index >= static_cast<int>(ui_.goals.size()) || index >= BoardUIState::kMaxGoalSlots) return;
    eng::Node* slot = ui_.goals[static_cast<std::size_t>(index)].slot.get();
    // Further hits during a shake do not restart it.
    if (slot->getActionByTag(BoardUIState::kTagShaking)) return;
    const auto& frames = kShakingFrames[index];
    eng::Action* shaking = slotTimeline(index, frames[0], frames[1]);
    // Returning before the actions are stopped lets a running opening reach its end when there is
    // no shake to play. A copy lands 0.5 s after its slot began to open, so the two can overlap.
    if (!shaking) return;
    slot->stopAllActions();
    // An opening cut short must not leave the slot half drawn.
    slot->setOpacity(255);
    shaking->setTag(BoardUIState::kTagShaking);
    slot->runAction(shaking);
}

// ---- step counter ----

void MatchThreeChessBoard::updateRoundLabel(int steps, bool animate) {
    // Records the change and then draws it; showRoundLabel alone draws without an event.
    events_.record({.kind = BoardEventKind::UpdateRoundLabel, .value = steps, .value2 = animate ? 1 : 0});
    showRoundLabel(steps, animate);
}

void MatchThreeChessBoard::showRoundLabel(int steps, bool animate) {
    // A count below zero is shown as 0.
    const int shown = std::max(steps, 0);
    if (eng::ui::TextAtlas* label = ui_.stepLabel.get()) {
        const std::string text = std::to_string(shown);
        // An older pulse has to stop first, or its callback could write an outdated number over
        // the new one.
        label->stopActionByTag(kTagStepPulse);
        if (animate) {
            // The number changes between the two halves of the pulse, when the text is largest and
            // faintest. The action holds a reference to the label until it ends or is stopped.
            eng::RefPtr<eng::ui::TextAtlas> keep = ui_.stepLabel;
            eng::Action* pulse = eng::Sequence::create(
                {eng::Spawn::create(eng::ScaleTo::create(0.2f, 1.5f), eng::FadeTo::create(0.2f, 100)),
                 eng::CallFunc::create([keep, text] { keep->setString(text); }),
                 eng::Spawn::create(eng::ScaleTo::create(0.1f, 1.0f), eng::FadeTo::create(0.1f, 255))});
            pulse->setTag(kTagStepPulse);
            label->runAction(pulse);
        } else {
            // A pulse cut short leaves the label partly scaled and faded, so both are put back.
            label->setScale(1);
            label->setOpacity(255);
            label->setString(text);
        }
    }
    eng::SkeletonAnimation* badge = ui_.lowStepBadge;
    // True from 5 steps down to 0 while the level is not complete; the badge then takes the place
    // of the number.
    ui_.lowStepShown = shown <= kLowSteps && !complete_;
    if (ui_.lowStepShown) {
        if (ui_.stepLabel) ui_.stepLabel->setVisible(false);
        if (!badge) return;
        badge->setVisible(true);
        badge->resume();
        if (shown >= 1) {
            // The skins are named by the number they show, "1" to "5", and their animation loops.
            // At 0 a different animation plays once.
            badge->setSkin(std::to_string(shown));
            badge->setAnimation(0, "tishi", true);
        } else {
            badge->setSkin("");
            badge->setAnimation(0, "tishi_0", false);
        }
    } else {
        if (ui_.stepLabel) ui_.stepLabel->setVisible(true);
        if (!badge) return;
        badge->setVisible(false);
        // A hidden badge is paused; the other branch resumes it before it starts an animation.
        badge->pause();
    }
}

// ---- goal counters ----

void MatchThreeChessBoard::updateTargetNumber(int kind) {
    events_.record({.kind = BoardEventKind::UpdateTargetNumber, .value = kind});
    // The first slot of the kind that still shows something counts down,
    // as the rule counts down its first goal of the kind.
    for (std::size_t i = 0; i < ui_.goals.size(); ++i) {
        BoardGoalSlot& g = ui_.goals[i];
        // With two goals of one kind, the second counts only after the first has reached 0.
        if (g.kind != kind || g.shown <= 0) continue;
        --g.shown;
        if (g.counter) g.counter->setString(std::to_string(g.shown));
        // Reached once per slot, because a slot at 0 is skipped from then on.
        if (g.shown == 0) {
            const int index = static_cast<int>(i);
            // The timer keeps the index and looks the slot up again when it fires. A reference
            // into ui_.goals would dangle if the list were rebuilt within that second.
            setTimeOut(this, kDishDelay, [this, index, kind] {
                BoardGoalSlot& done = ui_.goals[static_cast<std::size_t>(index)];
                done.slot->setVisible(false);
                const eng::Vec2 p = getTargetPosition(kind);
                events_.record({.kind = BoardEventKind::AddDish, .value = index, .value2 = static_cast<int>(p.x), .value3 = static_cast<int>(p.y)});
                addDish(done.goalIndex, p);
            });
        }
        // One collected piece lowers one slot, even if others show the same kind.
        return;
    }
}

void MatchThreeChessBoard::addDish(int goalIndex, const eng::Vec2& position) {
    MatchThreeJudger* judge = getJudge(goalIndex);
    if (!judge) return;
    // The judge celebrates even if no dish can be drawn.
    judge->playCelebrate();
    eng::Node* holder = findNode(baseLayer_, "guo");
    if (!holder || !shown_) return;
    MatchThreeDish* dish = MatchThreeDish::create(judge->getIndex());
    if (!dish) return;
    holder->addChild(dish);
    // The position arrives in world space, and the dish hangs on the holder.
    const eng::Vec2 from = holder->convertToNodeSpace(position);
    dish->setPosition(from);
    // Horizontally over to its judge, at the holder's zero height.
    const eng::Node* judgeParent = judge->getParent();
    // The judge's place goes from its parent's space through world space to the holder's. A judge
    // without a parent leaves the dish above or below its starting point.
    const eng::Vec2 judgeAt = judgeParent ? holder->convertToNodeSpace(judgeParent->convertToWorldSpace(judge->getPosition()))
                                          : from;
    const eng::Vec2 to{judgeAt.x, 0};
    dish->runAction(eng::MoveTo::create(0.5f, to));
    // Both puffs start together, "quan" where the dish appears and "yan" where it will arrive 0.5
    // s later.
    for (const auto& [at, animation] : {std::pair{from, "quan"}, std::pair{to, "yan"}}) {
        eng::SkeletonAnimation* puff =
            SpineDataCache::getInstance()->createAnimationWithBinary("caishouji.skel", "caishouji.atlas", 1);
        if (!puff) continue;
        puff->setPosition(at);
        holder->addChild(puff);
        puff->setAnimation(0, animation, false);
        // The puff lives as long as its animation; if the skeleton has no such animation it is
        // removed without a wait.
        const eng::Animation* played = puff->findAnimation(animation);
        puff->runAction(eng::Sequence::create(eng::DelayTime::create(played ? played->getDuration() : 0.0f),
                                              eng::RemoveSelf::create()));
    }
    playEffect(sound::kDishServed);
}

bool MatchThreeChessBoard::hasTargetSlot(int kind) const { return findGoalSlot(kind) != nullptr; }

const BoardGoalSlot* MatchThreeChessBoard::findGoalSlot(int kind) const {
    // The rule chooses the goal for the kind, and the slot is then found by that goal's index.
    // Null also when the goal exists but got no slot.
    const int index = rule_ ? rule_->getTargetIndex(kind) : -1;
    if (index < 0) return nullptr;
    for (const BoardGoalSlot& g : ui_.goals)
        if (g.goalIndex == index) return &g;
    return nullptr;
}

eng::Vec2 MatchThreeChessBoard::getTargetPosition(int kind) {
    const BoardGoalSlot* g = findGoalSlot(kind);
    // The result is in world space on every path: the icon if there is one, else the slot, else
    // the fallback below.
    if (g && g->icon) return g->icon->getWorldPosition();
    if (g) return g->slot->getWorldPosition();
    // A goal without a slot (a fourth goal, an unknown kind, no screen): the
    // middle of the board's top edge, where the slots stand above.
    return convertToWorldSpace({getContentSize().width / 2, getContentSize().height});
}

// ---- score ----

float MatchThreeChessBoard::scorePercent(std::int64_t value) const {
    // A level without a full value fills the ring at its last star.
    std::int64_t full = ui_.fullScore;
    // The largest threshold stands in for a missing full score. With thresholds 1000, 2000 and
    // 3000 a score of 1500 gives 50 percent.
    if (full <= 0)
        for (int k = 0; k < BoardUIState::kMaxStarBoxes; ++k)
            full = std::max(full, record_.column(LevelRecord::kTargetScoreColumn + k));
    // No full score and no thresholds: 0 is returned instead of dividing by zero.
    if (full <= 0) return 0;
    // Calculated in double, so nothing is lost to integer division. The result is not capped: 4500
    // of 3000 gives 150.
    return static_cast<float>(static_cast<double>(value) * 100.0 / static_cast<double>(full));
}

void MatchThreeChessBoard::showScore(int tileType, int colour, int score, const MapLocation& cell) {
    events_.record({.kind = BoardEventKind::ShowScore, .cell = cell, .value = tileType, .value2 = colour, .value3 = score});
    // A score below 1 is recorded as an event but draws no text.
    if (score < 1 || !ui_.scoreLabels) return;
    ui_.scoreLabels->showScore(tileType, colour, score, positionForMapLoction(cell) + eng::Vec2(0, 40));
}

void MatchThreeChessBoard::showBubble(const MapLocation& cell) {
    events_.record({.kind = BoardEventKind::ShowBubble, .cell = cell});
    // Only this form, taking a cell, records the event; the one taking a position just draws.
    showBubble(positionForMapLoction(cell));
}

void MatchThreeChessBoard::showBubble(const eng::Vec2& position) {
    // Nothing to fly to without a score text on the screen.
    if (!ui_.scoreLabel) return;
    // Worked out for each bubble, so the flight fits where the board stands now.
    const eng::Vec2 target = convertToNodeSpace(ui_.scoreWorldPosition);
    // The pools and kBubbleFiles run in the same order, so place i must mean the same effect in
    // both.
    for (std::size_t i = 0; i < ui_.bubblePools.size(); ++i) {
        // A pool that initUI could not provide is made on first use, empty, and kept for later
        // bubbles.
        if (!ui_.bubblePools[i]) {
            const std::string file = kBubbleFiles[i];
            auto* pool = NodeFreeList<eng::ParticleSystemQuad>::create(
                [file] { return eng::ParticleSystemQuad::create(file); }, 0);
            addChild(pool, kZBubbles);
            ui_.bubblePools[i] = pool;
        }
        NodeFreeList<eng::ParticleSystemQuad>* pool = ui_.bubblePools[i];
        showScoreEffect(position, target, pool->getNode(), pool);
    }
}

void MatchThreeChessBoard::showScoreEffect(const eng::Vec2& from, const eng::Vec2& to,
                                           eng::ParticleSystemQuad* particles,
                                           NodeFreeList<eng::ParticleSystemQuad>* pool) {
    // A pool may have no node to give; the effect is then skipped.
    if (!particles) return;
    particles->setPosition(from);
    // A pooled system was stopped after its last flight and must be started again.
    particles->resetSystem();
    particles->runAction(eng::Sequence::create(eng::MoveTo::create(kBubbleFlight, to),
                                               eng::CallFunc::create([particles, pool] {
                                                   particles->setVisible(false);
                                                   particles->stopSystem();
                                                   // Given back last, when it is hidden and stopped, so
                                                   // the pool never receives a system still at work.
                                                   // Without a pool the system stays hidden where it
                                                   // landed.
                                                   if (pool) pool->recycle(particles);
                                               })));
}

void MatchThreeChessBoard::updateScoreLabel() {
    // Brings the text, the ring and the star boxes in line with the rule's score; without a rule
    // that is 0. It can be called at any time, because stars already shown or on their way are not
    // started again.
    events_.record({.kind = BoardEventKind::UpdateScoreLabel});
    const int score = rule_ ? rule_->getScore() : 0;
    // 1.
    if (ui_.scoreLabel) ui_.scoreLabel->setString(std::to_string(score));
    // 2.
    if (ui_.scoreRing) ui_.scoreRing->setPercentage(scorePercent(score));
    // 3. The boxes show the stars the score has earned; the level's star
    // count is computed from the score and thresholds, not read back from
    // the boxes, so an animation still running does not lose a star.
    const int earned = getStarCount();
    // The last box gets an animation of its own further down.
    const int last = static_cast<int>(ui_.stars.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        BoardStarBox& s = ui_.stars[static_cast<std::size_t>(k)];
        // Each box has its own key: two stars reached at once both land.
        const std::string key = fmt::format("removeStar{}", k);
        // Not earned, or no longer: the box is cleared, and the pending timer is cancelled so that
        // it cannot select the box afterwards.
        if (k >= earned) {
            s.box->setSelected(false);
            s.marked = false;
            unschedule(key);
            if (s.star) {
                s.star->removeFromParent();
                s.star = nullptr;
            }
            continue;
        }
        // A box is passed over once selected, and also while its star still plays. The mark covers
        // that time, as the box is not selected until the star has landed.
        if (s.box->isSelected() || s.marked) continue;
        s.marked = true;
        // Landing goes through a short timer because the star's own complete listener calls it:
        // removing the star there would destroy a skeleton in the middle of its callback.
        auto land = [this, k, key] {
            scheduleOnce([this, k](float) {
                // The box is looked up by index when the timer fires, not held by reference.
                BoardStarBox& b = ui_.stars[static_cast<std::size_t>(k)];
                b.box->setSelected(true);
                if (b.star) b.star->removeFromParent();
                b.star = nullptr;
            }, 0.01f, key);
        };
        s.star = SpineDataCache::getInstance()->createAnimationWithBinary("xing_ji.skel", "xing_ji.atlas", 1);
        // Without the skeleton the box is still selected, by the same timer.
        if (!s.star) {
            land();
            continue;
        }
        const eng::Size& size = s.box->getContentSize();
        const eng::Vec2& anchor = s.box->getAnchorPoint();
        // The star sits on the box's anchor point in the box's own space: a box of 60 x 60 with
        // anchor 0.5 gives (30, 30).
        s.star->setPosition({size.width * anchor.x, size.height * anchor.y});
        s.box->addChild(s.star);
        s.star->setAnimation(0, k == last ? "xingji_3" : "animation", false);
        s.star->setCompleteListener([land](eng::TrackEntry*) { land(); });
    }
}

}  // namespace larder
