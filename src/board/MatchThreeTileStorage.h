#pragma once
// What a tile is, kept aside so that a skill can store the board and put it
// back later.
namespace larder {

struct MatchThreeTileStorage {
    int type = 0;
    int colorOrLevel = 0;  // level for level-carrying types, else colour
    int lockLevel = 0;
    int flamerDirs = -1;
    int flamerColdDown = 0;
    int roundStamp = 0;
    bool water = false;
};

}  // namespace larder
