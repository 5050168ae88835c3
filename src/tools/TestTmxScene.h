#pragma once
// The developer's level picker: a scrolling grid with a button for every
// level of the level table, normal and special (the table's own keys, in
// their order), five to a row. A tap opens the start panel of that level,
// from which it is played as from the map: too few tickets open the ticket
// panel, as on the map; what it cannot do here (a level not shipped yet, a
// booster short of gold) is said in the map's small dialog. Levels without a map yet ("-")
// are grey and do not react; levels already won carry a "passed" badge.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"

namespace eng::ui {
class Button;
class ScrollView;
}  // namespace eng::ui

namespace larder {

class ComingLaterPanel;
class DBC;
class StartPanel;
class TicketPanel;
class WaitMessagePanel;

class TestTmxScene : public eng::Layer {
public:
    static constexpr int kPerRow = 5;
    static constexpr float kRowHeight = 100;
    static constexpr float kFirstX = 130;
    static constexpr const char* kButtonImage = "sel_btn.png";
    static constexpr const char* kPassedImage = "yiguoguan.png";
    static constexpr const char* kSheet = "elements.plist";

    static TestTmxScene* create();
    bool init() override;

    // Every key of the level table, in the table's row order (normal
    // levels, then the special ones with their offset of 10000).
    static std::vector<int> levelIds(const DBC& levels);
    // The title size of a level's button: smaller for three digits and more.
    static float titleSize(int realLevelId) { return realLevelId > 99 ? 35.0f : 45.0f; }
    // Where the button of the index-th level of `count` stands in the
    // scroll content of a window `width` wide, and the content's size.
    static eng::Vec2 buttonPosition(int index, int count, float width);
    static eng::Size contentSize(int count, float width);
    // A random colour with at least one channel above 192 (each 0..254).
    static eng::Color3B randomBrightColor();

    // Sets the play state to the level (its stage from the real id) and
    // asks for its start panel.
    static void pickLevel(int realLevelId);

    eng::ui::ScrollView* getScrollView() const { return scroll_; }
    StartPanel* getStartPanel() const { return startPanel_; }
    // Says what the start panel cannot do here (a level not shipped yet, a
    // booster short of gold), as on the map.
    ComingLaterPanel* getLaterPanel() const { return laterPanel_; }
    // Too few tickets to start: the ticket panel, with its payment spinner.
    TicketPanel* getTicketPanel() const { return ticketPanel_; }
    // The button of a level (real id), or null.
    eng::ui::Button* getButton(int realLevelId) const;

private:
    eng::ui::ScrollView* scroll_ = nullptr;
    StartPanel* startPanel_ = nullptr;
    ComingLaterPanel* laterPanel_ = nullptr;
    TicketPanel* ticketPanel_ = nullptr;
    WaitMessagePanel* waitPanel_ = nullptr;
};

}  // namespace larder
