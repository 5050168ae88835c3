#pragma once
// What the board tells the presentation, heroes, guide, boosters, audio and
// statistics, as typed events kept in order, so that its logic can be
// checked against them. Events whose work exists (effects, combos, sounds)
// come with the work done; events marked as stand-ins in the table below are
// all there is of work not built yet. The record changes nothing in the game.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "board/MapLocation.h"

namespace larder {

// Every event the board records: its name, whether it stands in for work not
// built yet, and what its payload fields mean (cell, other, value, value2,
// value3, text, detail; unlisted fields stay empty).
#define LARDER_BOARD_EVENTS(X)                                                                        \
    /* level start */                                                                                 \
    X(LoadSpriteFrames, "loadSpriteFrames", false)        /* text: the sheet */                       \
    X(InitCaches, "initCaches", false)                                                                \
    X(CreateBase, "createBase", false)                    /* text: the lattice's corner codes */      \
    X(ReadElements, "readElements", true)                 /* text: the family whose reader is due */  \
    X(PepperExit, "pepperExit", false)                    /* cell */                                  \
    X(CreateEffects, "createEffects", false)                                                          \
    X(InitUI, "initUI", false)                                                                        \
    X(InitActor, "initActor", false)                                                                   \
    X(InitCombo, "initCombo", false)                                                                  \
    X(SetLastInputTime, "setLastInputTime", true)                                                     \
    X(Listen, "listen", true)                             /* text: the event name */                  \
    X(Unlisten, "unlisten", true)                         /* text: the event name */                  \
    X(Schedule, "schedule", true)                         /* text: the update; value: ms */           \
    X(StopAllAudio, "stopAllAudio", true)                                                             \
    X(PlayMusic, "playMusic", true)                       /* text: "normal" or "special"; value: % */ \
    X(ShowOpening, "showOpening", false)                                                              \
    X(ShowGameTarget, "showGameTarget", false)                                                        \
    X(JudgePlace, "judgePlace", false)                    /* value: goal; text: skeleton; detail: marker */ \
    X(JudgeEnter, "judgeEnter", false)                    /* value: goal */                           \
    X(JudgeSatisfied, "judgeSatisfied", false)            /* value: goal */                           \
    X(StartActors, "startActors", false)                                                               \
    X(RecordStart, "recordStart", true)                                                               \
    X(ItemsShowAction, "itemsShowAction", false)   /* value: boosters in the list */                                                       \
    X(PandaStart, "pandaStart", true)                                                                 \
    X(StartDeadLock, "startDeadLock", false)                                                          \
    X(StartGuide, "startGuide", false)                                                                 \
    /* the player's swap */                                                                           \
    X(Refuse, "refuse", true)                             /* cell */                                  \
    X(FunnyAnimation, "funnyAnimation", false)            /* cell, other */                           \
    X(StorageChessBoard, "storageChessBoard", false)                                                   \
    X(StepOverGuide, "stepOverGuide", false)                                                           \
    X(DecFlamerColdDown, "decFlamerColdDown", false)      /* value: flamers on the board */           \
    X(UnfreezeOneRound, "unfreezeOneRound", false)                                                     \
    X(NonactiveActor, "nonactiveActor", false)             /* value: colour */                         \
    X(ActiveActor, "activeActor", false)                   /* value: colour */                         \
    X(CollectPepper, "collectPepper", false)              /* cell */                                  \
    /* matching, removal and effects */                                                               \
    X(SpecialBirth, "specialBirth", false)                /* cell */                                  \
    X(SpecialBirthParticles, "specialBirthParticles", false) /* cell */                               \
    X(RemoveTile, "removeTile", false)                    /* cell */                                  \
    X(PlayRemoveEffect, "playRemoveEffect", false)        /* cell */                                  \
    X(PlayLinearEffect, "playLinearEffect", false)        /* cell; value: 1 horizontal, 0 vertical */ \
    X(PlayFullScreenLinearEffect, "playFullScreenLinearEffect", false)                                \
    X(Explosion, "explosion", false)                      /* cell; value: 3 or 5 (its side) */        \
    X(AreaBase, "areaBase", false)                        /* cell */                                  \
    X(Lightning, "lightning", false)                      /* cell: from, other: to */                 \
    X(BoltAnimation, "boltAnimation", false)                                                          \
    X(SweepGlow, "sweepGlow", false)                      /* cell */                                  \
    X(SweepFly, "sweepFly", false)                        /* cell */                                  \
    X(ConvertShine, "convertShine", false)                /* cell */                                  \
    X(PulseAll, "pulseAll", false)                                                                    \
    X(AllTileAnimation, "allTileAnimation", false)                                                    \
    X(ShrinkNonSpecial, "shrinkNonSpecial", false)                                                    \
    X(ConvertGlow, "convertGlow", false)                  /* cell */                                  \
    X(GenerateTofuTile, "generateTofuTile", false)        /* cell: the group's first */               \
    X(CollectEnergy, "collectEnergy", false)               /* value: colour */                         \
    X(Collect, "collect", false)                          /* value: goal kind; value2, value3: x, y */ \
    X(ShowScore, "showScore", false)                      /* cell; value: type, value2: colour, value3: score */ \
    X(ShowBubble, "showBubble", false)                    /* cell */                                  \
    X(UpdateScoreLabel, "updateScoreLabel", false)                                                    \
    /* falling */                                                                                     \
    X(StockpotAppear, "stockpotAppear", false)            /* cell */                                  \
    X(Bounce, "bounce", false)                                                                        \
    /* the turn */                                                                                    \
    X(ElementStep, "elementStep", true)                   /* value: the ElementStep */                \
    X(FlamerShot, "flamerShot", false)                    /* cell: the flamer; value: its direction bits */ \
    X(FireReached, "fireReached", false)                  /* cell; value: 1 burning, 2 burning out */ \
    X(WaterWrap, "waterWrap", false)                      /* cell; value: the direction; value2: 1 from a jet */ \
    X(ShowCombo, "showCombo", false)                      /* value: the combo's growth */             \
    X(HideCombo, "hideCombo", false)                                                                  \
    X(ShowEncourage, "showEncourage", false)              /* text: name; value: row */                \
    X(CastSkill, "castSkill", false)                      /* value: the hero index */                 \
    X(ShowItem, "showItem", false)                        /* value: the booster id */                 \
    X(ActorCastPassiveSkill, "actorCastPassiveSkill", false) /* value: colour */                       \
    X(StepGuide, "stepGuide", false)                                                                   \
    X(CheckFreeze, "checkFreeze", false)                                                               \
    X(UpdateRoundLabel, "updateRoundLabel", false)        /* value: steps; value2: 1 animated */      \
    X(UpdateTargetNumber, "updateTargetNumber", false)    /* value: goal kind */                      \
    X(AddDish, "addDish", false)                          /* value: slot; value2, value3: x, y */     \
    X(ShakeCloudAnimation, "shakeCloudAnimation", false)  /* value: slot */                           \
    X(PandaHint, "pandaHint", true)                                                                   \
    X(SearchPromptMatch, "searchPromptMatch", false)                                                  \
    X(PromptMatch, "promptMatch", false)                                                              \
    X(ShuffleCaption, "shuffleCaption", false)                                                        \
    X(PlayEffect, "playEffect", false)                    /* value: the sound id */                   \
    /* the level's end */                                                                             \
    X(RecordBeginScore, "recordBeginScore", true)                                                     \
    X(ShowGameWinAnimation, "showGameWinAnimation", true)                                             \
    X(RecordEndScore, "recordEndScore", true)                                                         \
    X(RankUp, "rankUp", true)                                                                         \
    X(MaskIn, "maskIn", true)                             /* value: its opacity */                    \
    X(MaskOut, "maskOut", true)                                                                       \
    X(StepStreak, "stepStreak", false)                                                                \
    X(StepAward, "stepAward", false)                      /* value: the award's index */              \
    X(ShowAddStep5, "showAddStep5", false)                /* value: offers made before */             \
    X(ShowLose, "showLose", false)                        /* value: the reason */                     \
    X(ShowVictory, "showVictory", false)

enum class BoardEventKind {
#define LARDER_BOARD_EVENT_ENUM(name, text, standIn) name,
    LARDER_BOARD_EVENTS(LARDER_BOARD_EVENT_ENUM)
#undef LARDER_BOARD_EVENT_ENUM
};

#define LARDER_BOARD_EVENT_ONE(name, text, standIn) +1
constexpr int kBoardEventKinds = 0 LARDER_BOARD_EVENTS(LARDER_BOARD_EVENT_ONE);
#undef LARDER_BOARD_EVENT_ONE

const char* boardEventName(BoardEventKind kind);
// Whether the event is all there is of work not built yet.
bool isStandIn(BoardEventKind kind);

struct BoardEvent {
    BoardEventKind kind{};
    MapLocation cell = MapLocation::NullLocation;
    MapLocation other = MapLocation::NullLocation;
    int value = 0;
    int value2 = 0;
    int value3 = 0;
    std::string text;
    std::string detail;

    // "name cell other value ... text detail" (the fields set), for messages.
    std::string toString() const;
};

class BoardEvents {
public:
    // Only the most recent events are kept, so that a long session or a bot
    // run does not grow the record without bound.
    static constexpr std::size_t kKept = 8192;
    void record(BoardEvent event);
    // Hears every event as it is recorded (one observer; empty: none). The
    // game's screen counts the profile's daily missions through it, as the
    // board itself knows nothing of missions.
    void setObserver(std::function<void(const BoardEvent&)> observer) { observer_ = std::move(observer); }
    const std::deque<BoardEvent>& all() const { return events_; }
    void clear() { events_.clear(); }

    int count(BoardEventKind kind) const;
    // Of the kind, with the value / at the cell.
    int count(BoardEventKind kind, int value) const;
    int countAt(BoardEventKind kind, const MapLocation& cell) const;
    int countIf(BoardEventKind kind, const std::function<bool(const BoardEvent&)>& match) const;
    bool has(BoardEventKind kind) const { return count(kind) > 0; }
    bool has(BoardEventKind kind, int value) const { return count(kind, value) > 0; }
    // The first event of the kind, null when there is none.
    const BoardEvent* first(BoardEventKind kind) const;
    // The place of the first event of the kind in the record, -1 when none.
    int indexOf(BoardEventKind kind) const;

private:
    std::deque<BoardEvent> events_;
    std::function<void(const BoardEvent&)> observer_;
};

}  // namespace larder
