/*
 * Runs the daily missions: the rules for progress, resetting and claiming, and the list that shows
 * them. The static rules work on two lists in the user profile, progress and claimed flags, both
 * indexed by mission number. Showing the panel resets those lists on a new play day, rebuilds the
 * rows from a hidden template and drops the claimed ones. A claim pays and saves first, then the
 * row is removed a moment later and the reward panel is asked for by event.
 */
#include "panels/MissionPanel.h"

#include <algorithm>
#include <cstdio>

#include "app/GameAudioPlayer.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ListView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "profile/Missions.h"
#include "panels/TableCells.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder {

namespace {
constexpr float kRowMargin = 12;

// A description longer than its row shrinks to fit: beside the claim button
// where the two share a line, within the row's margin otherwise.
void fitDescription(const eng::Node* row, eng::Node* desc, const eng::Node* claim) {
    if (row == nullptr || desc == nullptr) return;
    // The bounding box below includes the scale, so an earlier shrink has to be undone before
    // measuring.
    desc->setScale(1.0f);
    const eng::Rect d = desc->getBoundingBox();
    float right = row->getContentSize().width - kRowMargin;
    if (claim != nullptr) {
        const eng::Rect c = claim->getBoundingBox();
        // The vertical ranges overlap, so the text must end before the button's left edge; a
        // button wholly above or below leaves the row's full width.
        if (c.getMinY() < d.getMaxY() && d.getMinY() < c.getMaxY()) right = std::min(right, c.getMinX() - kRowMargin);
    }
    const float room = right - d.getMinX();
    // A text 710 wide with room for 568 is scaled to 0.8. Without positive room the scale stays at
    // 1, as zero or less would hide or mirror the text.
    if (d.size.width > room && room > 0) desc->setScale(room / d.size.width);
}

// The widget may be either kind of text; one that is neither, or null, is left alone.
void setText(eng::Node* widget, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(widget)) atlas->setString(text);
}
constexpr int kDescriptionColumn = 1, kGoldColumn = 3;

// An index outside the stored list reads as no progress, which covers a profile whose list is
// still short.
int progressOf(int index) {
    const auto& list = UserData::getInstance()->missionCompleteList_;
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : 0;
}
}  // namespace

// --- rules -------------------------------------------------------------------

std::string MissionPanel::getMissionText(int index) {
    const std::string format = tables::cellText(missions::kMissionTable, index, kDescriptionColumn);
    // The table's text is a format of at most two integers; a text with any
    // other conversion is shown as it stands rather than handed to the
    // formatter.
    int conversions = 0;
    // "%%" is stepped over as a pair, so its second sign is not taken for a new conversion.
    // "%d/%d" passes with two conversions, while a third "%d", a "%s" or a lone "%" at the end
    // returns the text as it is.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
        } else if (i + 1 < format.size() && format[i + 1] == 'd' && conversions < 2) {
            ++conversions;
            ++i;
        } else {
            return format;
        }
    }
    char text[512];
    // Progress comes first and target second, so "%d/%d" at 3 of 10 gives "3/10". A format with
    // fewer conversions ignores the surplus arguments, and a result over 511 characters is cut.
    std::snprintf(text, sizeof text, format.c_str(), progressOf(index), missions::getMissionTarget(index));
    return text;
}

int MissionPanel::getMissionGold(int index) { return tables::cellInt(missions::kMissionTable, index, kGoldColumn, 0); }

bool MissionPanel::resetForPlayDay() {
    UserData* profile = UserData::getInstance();
    const int day = profile->getPlayDay();
    // Compares for a different day, not a later one; a second call on the same day changes nothing
    // and saves nothing.
    if (profile->missionLastDay_ == day) return false;
    // Both lists are replaced at full length, so progress and claims start the new day together.
    profile->missionCompleteList_.assign(missions::kMissionCount, 0);
    profile->missionRewardsGet_.assign(missions::kMissionCount, false);
    profile->missionLastDay_ = day;
    SaveManager::getInstance()->save();
    return true;
}

// An index beyond the stored flags counts as not claimed.
bool MissionPanel::isClaimed(int index) {
    const auto& list = UserData::getInstance()->missionRewardsGet_;
    return index >= 0 && static_cast<std::size_t>(index) < list.size() && list[static_cast<std::size_t>(index)];
}

bool MissionPanel::allClaimed() {
    for (int i = 0; i < missions::kMissionCount; ++i)
        if (!isClaimed(i)) return false;
    return true;
}

bool MissionPanel::claim(int index, int* paid) {
    // Asked here, not by the button: a second tap before the row has gone,
    // or a mission claimed already, pays nothing.
    if (!missions::isMissionCompelete(index) || isClaimed(index)) return false;
    UserData* profile = UserData::getInstance();
    // A profile with a shorter list gets its missing flags as unclaimed, so the write below stays
    // within the vector.
    if (profile->missionRewardsGet_.size() < static_cast<std::size_t>(missions::kMissionCount))
        profile->missionRewardsGet_.resize(missions::kMissionCount, false);
    const int gold = getMissionGold(index);
    // The flag and the gold are both set before the one save, so a stored profile has the payment
    // together with the mark that stops a second one.
    profile->missionRewardsGet_[static_cast<std::size_t>(index)] = true;
    profile->addItem(items::kGold, gold);
    SaveManager::getInstance()->save();
    // Written only on success; on a refused claim the caller's value stays as it was.
    if (paid != nullptr) *paid = gold;
    return true;
}

// --- the panel ---------------------------------------------------------------

MissionPanel* MissionPanel::create() { return eng::createAndInit<MissionPanel>(); }

bool MissionPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowMissionPanel, [this](eng::EventCustom* e) { show(e); });
    return true;
}

eng::ui::Widget* MissionPanel::getWidget(const std::string& name) const {
    return layout_ != nullptr ? eng::ui::Helper::seekWidgetByName(layout_, name) : nullptr;
}

eng::ui::Widget* MissionPanel::getRow(int index) const {
    auto it = rows_.find(index);
    return it != rows_.end() ? it->second : nullptr;
}

void MissionPanel::lazyInit() {
    // The flag is set after the layout has loaded, so a failed load is tried again at the next
    // showing.
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    if (eng::ui::Widget* cha = getWidget("cha")) cha->addClickEventListener([this](eng::Ref*) { close(); });
    list_ = dynamic_cast<eng::ui::ListView*>(getWidget("ren_wu_lie_biao"));
    // The template row serves for cloning and is itself kept out of sight.
    if (eng::ui::Widget* templ = getWidget("Ren_Wu")) templ->setVisible(false);
}

void MissionPanel::resetListView() {
    if (list_ == nullptr) return;
    list_->removeAllItems();
    // The map holds plain pointers to the rows just removed, so it has to be emptied along with
    // the list.
    rows_.clear();
    eng::ui::Widget* templ = getWidget("Ren_Wu");
    if (templ == nullptr) return;
    for (int i = 0; i < missions::kMissionCount; ++i) {
        auto* row = dynamic_cast<eng::ui::Widget*>(templ->clone());
        if (row == nullptr) continue;
        // The clone is made from a hidden template, so it must be made visible.
        row->setVisible(true);
        row->setTag(i);
        setText(eng::ui::Helper::seekWidgetByName(row, "jin_bi_shu_liang"), "/" + std::to_string(getMissionGold(i)));
        if (eng::ui::Widget* claim = eng::ui::Helper::seekWidgetByName(row, "ling_qu")) {
            claim->setTag(i);
            // The index is captured by value, which keeps the button tied to its mission after
            // other rows have gone and list positions have shifted.
            claim->addClickEventListener([this, i](eng::Ref*) { getCallback(i); });
        }
        list_->pushBackCustomItem(row);
        rows_[i] = row;
    }
}

void MissionPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    showPanel(layout_, true, 1.0f, false);
    // Must come before the rows are filled, or yesterday's claims and progress would be shown.
    resetForPlayDay();
    // Rows come back every showing: a new day brings the claimed ones back.
    resetListView();
    for (int i = 0; i < missions::kMissionCount; ++i) {
        if (isClaimed(i)) {
            removeItemByTag(i);
            continue;
        }
        // A row that could not be cloned has no entry in the map; its mission is passed over.
        eng::ui::Widget* row = getRow(i);
        if (row == nullptr) continue;
        eng::ui::Widget* desc = eng::ui::Helper::seekWidgetByName(row, "desc");
        setText(desc, getMissionText(i));
        fitDescription(row, desc, eng::ui::Helper::seekWidgetByName(row, "ling_qu"));
        if (auto* claim = dynamic_cast<eng::ui::Widget*>(eng::ui::Helper::seekWidgetByName(row, "ling_qu"))) {
            // A mission not yet complete shows its button greyed and without response to taps.
            const bool done = missions::isMissionCompelete(i);
            claim->setEnabled(done);
            claim->setBright(done);
        }
    }
    checkMissionCompelete();
}

void MissionPanel::removeItemByTag(int index) {
    eng::ui::Widget* row = getRow(index);
    if (row == nullptr || list_ == nullptr) return;
    // The position is looked up at this moment, since earlier removals shift the rows behind them.
    // A second call for the same mission finds no row and returns above.
    const long at = list_->getIndex(row);
    rows_.erase(index);
    if (at >= 0) list_->removeItem(static_cast<std::size_t>(at));
}

void MissionPanel::checkMissionCompelete() {
    // The "Over" widget appears once no mission is left to claim, both on showing and after a
    // claim.
    if (eng::ui::Widget* over = getWidget("Over")) over->setVisible(allClaimed());
}

void MissionPanel::getCallback(int index) {
    // The claim checks again: a second tap before the row has gone, or a
    // mission already claimed, pays nothing.
    int gold = 0;
    if (!claim(index, &gold)) return;
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    if (eng::ui::Widget* row = getRow(index)) {
        // Takes no more taps in the short time until the row is removed.
        if (eng::ui::Widget* claim = eng::ui::Helper::seekWidgetByName(row, "ling_qu")) claim->setEnabled(false);
    }
    // This runs inside the click handler of a button in that row, so the removal waits for a later
    // tick instead of taking the button away during its own callback. The key contains the index,
    // which keeps the timers of two rows claimed in quick succession apart.
    scheduleOnce([this, index](float) { removeItemByTag(index); }, 0.01f, "removeMission" + std::to_string(index));
    // Announces the amount that claim reported; the gold is already in the profile, so this record
    // is for display.
    events::RewardList reward{{items::kGold, gold}};
    events::sendRecord(events::kShowReward, reward);
    checkMissionCompelete();
}

void MissionPanel::close() {
    // The red point is refreshed from the closing callback, after claims made in this showing have
    // been stored.
    closePanel(true, [] { events::send(events::kUpdateRedPoint); });
}

}  // namespace larder
