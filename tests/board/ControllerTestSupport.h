#pragma once
// The game-play layer on the running headless scene, with fingers.
#include "BoardTestSupport.h"
#include "board/MatchThreeController.h"
#include "engine/core/EventDispatcher.h"

namespace board_test {

using larder::MatchThreeController;

// Colours without any group and without two equal neighbours:
// 2 + (x + 2y) mod 5, so colour 1 is free for a test's own pieces.
inline std::vector<std::string> pattern() {
    std::vector<std::string> rows;
    for (int y = 0; y < 9; ++y) {
        std::string r;
        for (int x = 0; x < 9; ++x) r += static_cast<char>('2' + (x + 2 * y) % 5);
        rows.push_back(r);
    }
    return rows;
}

inline std::vector<std::string> with(std::vector<std::string> rows, const std::vector<MapLocation>& cells, char c) {
    for (const MapLocation& l : cells) rows[static_cast<std::size_t>(l.y)][static_cast<std::size_t>(l.x)] = c;
    return rows;
}

// A level with a goal that a test does not reach by accident (a level
// without goals is won at its first turn end).
inline larder::LevelRecord goalRecord(int blue = 60, int steps = 20) {
    larder::LevelRecord r = record("level.tmx");
    r.set(30, blue);
    r.set(larder::LevelRecord::kStepColumn, steps);
    return r;
}

class ControllerFixture : public BoardFixture {
protected:
    MatchThreeController* makeController(const std::vector<std::string>& rows, larder::LevelRecord r = goalRecord(),
                                         int seed = 7) {
        MapSpec m;
        m.layers["tile"] = colours(rows);
        return makeController(m, std::move(r), seed);
    }
    MatchThreeController* makeController(const MapSpec& m, larder::LevelRecord r, int seed = 7) {
        eng::Director* d = eng::Director::getInstance();
        d->setFrameSize({720, 1280});
        d->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        writeMap(r.mapFile, m);
        ctl = MatchThreeController::create(r, seed);
        if (!ctl) return nullptr;
        board = ctl->getBoard();
        scene->addChild(ctl);
        waitIdle();
        return ctl;
    }
    // Steps until the board takes input or the level is over (bounded).
    int waitIdle(int maxFrames = 4000) {
        int n = 0;
        while (n < maxFrames && (board->isMoving() || !board->getActionList()->isEmpty()) &&
               !board->getOutcome().ended) {
            step();
            ++n;
        }
        return n;
    }
    eng::Vec2 at(const MapLocation& l) const { return board->worldPositionForMapLoction(l); }
    void finger(eng::EventTouch::Code code, const eng::Vec2& p) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, 0, p);
    }
    void tap(const MapLocation& l) {
        finger(eng::EventTouch::Code::Began, at(l));
        finger(eng::EventTouch::Code::Ended, at(l));
    }
    void drag(const MapLocation& from, float dx, float dy) {
        const eng::Vec2 p = at(from);
        finger(eng::EventTouch::Code::Began, p);
        finger(eng::EventTouch::Code::Moved, {p.x + dx / 2, p.y + dy / 2});
        finger(eng::EventTouch::Code::Ended, {p.x + dx, p.y + dy});
    }
    void swap(const MapLocation& a, const MapLocation& b) {
        drag(a, static_cast<float>(b.x - a.x) * 80, static_cast<float>(a.y - b.y) * 80);
    }

    MatchThreeController* ctl = nullptr;
};

}  // namespace board_test
