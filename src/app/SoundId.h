#pragma once
// Sound ids the game plays through GameAudioPlayer; the audio table maps
// each to its file.

namespace larder::sound {

// Music.
constexpr int kStageNormalMusic = 2;
constexpr int kFightNormalMusic = 3;
constexpr int kStageSpecialMusic = 4;
constexpr int kFightSpecialMusic = 5;

// Effects.

constexpr int kHeroesEnter = 6;
constexpr int kHeroEnergy = 7;        // an energy ball reaches a hero
constexpr int kHeroFull = 8;          // ... and fills its bar
constexpr int kHeroActiveFirst = 9;   // plus the hero index: its colour was matched
constexpr int kHeroPassiveFirst = 13; // plus the hero index: its passive skill
constexpr int kHeroFeatureFirst = 17; // plus the hero index: its active skill starts
constexpr int kScrollOpens = 21;      // the level's opening scroll
constexpr int kStepFlies = 23;        // a step left over flies off as a streak
constexpr int kEnergyFlies = 23;      // an energy ball or a booster star sets off
constexpr int kLevelStarts = 28;
constexpr int kGoalCollected = 29;    // a goal's trail reaches its cloud
constexpr int kButton = 31;
constexpr int kTileLands = 35;        // also the first combo sound: kTileLands + combo count
constexpr int kComboMany = 43;        // a combo of nine or more
constexpr int kIceDemoted = 44;       // ice loses a level and stays
constexpr int kClearIce = 45;
constexpr int kCrabMoves = 48;
constexpr int kCrabLeaves = 49;       // a crab dies
constexpr int kWoodenDemoted = 50;
constexpr int kWoodenRemoved = 51;
constexpr int kCollectShrimp = 53;
constexpr int kBambooDemoted = 54;
constexpr int kBambooRemoved = 55;
constexpr int kCollectTofu = 57;
constexpr int kConvert = 58;          // a tile turns into a special one
constexpr int kLineClears = 59;
constexpr int kSquareExplodes = 60;
constexpr int kLightningBolt = 61;
constexpr int kAllTilesClear = 66;    // the whole board goes at once
constexpr int kCollectColour = 68;
constexpr int kCollectNiceColour = 69;
constexpr int kEncourageFirst = 71;   // plus the encouragement word's index
constexpr int kShuffle = 76;
constexpr int kPandaHint = 77;

}  // namespace larder::sound
