// Window events as the game hears them: the mouse as one touch in design
// units (letter-box included), the back key, dropped files, quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlInput.h"

using namespace eng;

namespace {

// Feeds hand-built SDL events straight to an SdlInput and compares what the game's listeners were
// told with an expected list of strings. An event goes from handle() through the director's
// dispatcher to the touch, key and drop listeners that the fixture registers, and these append to
// one log in order of arrival. Comparing the whole log therefore also catches calls that should
// not have been made. Quitting, resizing and activity do not go through the log: those tests ask
// the SdlInput itself or set a listener on it.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Takes window units, with y counted down from the top edge, while the log holds design units with
// y counted up.
SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}
// SDL passes ownership of the file string to the receiver of the event, who frees it with
// SDL_free, so the copy has to come from SDL's own allocator. Begin and complete events carry no
// string.
SDL_Event drop(Uint32 type, const char* file = nullptr) {
    SDL_Event e{};
    e.type = type;
    e.drop.file = file ? SDL_strdup(file) : nullptr;
    return e;
}

// Gtest builds a new fixture for each test, so the log and the input state start empty every time.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
        d->setFrameSize({360, 640});  // half size: one window pixel is two design units
        scene = Scene::create();
        d->runWithScene(scene);
        // The listeners are added after this step, so nothing it causes can end up in the log.
        d->step(1.0f / 60);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            log.push_back("began " + where(t->getLocation()));
            // Returning true claims the touch; the moves, the end and the cancel that the tests
            // expect depend on it.
            return true;
        };
        touch->onTouchMoved = [this](Touch* t, Event*) { log.push_back("moved " + where(t->getLocation())); };
        touch->onTouchEnded = [this](Touch* t, Event*) { log.push_back("ended " + where(t->getLocation())); };
        touch->onTouchCancelled = [this](Touch*, Event*) { log.push_back("cancelled"); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { log.push_back("down " + std::to_string(static_cast<int>(k))); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { log.push_back("up " + std::to_string(static_cast<int>(k))); };
        d->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        auto* drops = EventListenerDrop::create([this](EventDrop* e) {
            // The word is logged even when there are no paths, so a drop sent without files would
            // show up as a bare "drop".
            std::string s = "drop";
            for (const auto& p : e->getPaths()) s += " " + p;
            log.push_back(s);
        });
        d->getEventDispatcher()->addEventListenerWithFixedPriority(drops, 1);
    }
    // Runs before the fixture's members are destroyed, which matters because the listeners
    // registered in SetUp hold a pointer to the fixture.
    void TearDown() override { Director::reset(); }
    // Cuts the fractions off, so test points should map to whole design units: a result of 199.99
    // would be logged as 199.
    static std::string where(Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    Scene* scene = nullptr;
    SdlInput input;
    std::vector<std::string> log;
};

}  // namespace

// At half size a window point (x, y) becomes (2x, 1280 - 2y): the press at (100, 100) is 200,1080
// and the release at (120, 90) is 240,1100. Only three of the eight events may leave a line.
TEST_F(InputTest, TheLeftButtonIsOneTouchInDesignUnits) {
    input.handle(motion(10, 10));                           // hovering: no touch
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));  // a second press while down: ignored
    input.handle(motion(110, 100));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT));  // other buttons: ignored
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 120, 90));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 120, 90));     // no touch to end
    input.handle(motion(130, 90));
    EXPECT_EQ(log, (std::vector<std::string>{"began 200,1080", "moved 220,1080", "ended 240,1100"}));
}

// The same input goes through all three rounds and no event gives the focus back in between, so a
// press must start a new touch even after the window was reported lost.
TEST_F(InputTest, LosingTheWindowCancelsATouchInProgress) {
    for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_MINIMIZED}) {
        log.clear();
        input.handle(window(what));  // nothing to cancel
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50));
        input.handle(window(what));
        input.handle(mouseButton(SDL_MOUSEBUTTONUP, 50, 50));  // the touch is over already
        EXPECT_EQ(log, (std::vector<std::string>{"began 100,1180", "cancelled"})) << int(what);
        EXPECT_FALSE(input.isTouching());
    }
}

TEST_F(InputTest, LetterBoxedWindowsMapThroughTheViewport) {
    Director::getInstance()->setFrameSize({1000, 1280});  // bars of 140 pixels left and right
    // The scale is min(1000 / 720, 1280 / 1280) = 1, so the design covers x from 140 to 860. Its
    // bottom left corner is at window (140, 1280) and its top right at (860, 0).
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 140, 1280));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 860, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"began 0,0", "ended 720,1280"}));
    // A window on a dense screen: two drawable pixels per window unit.
    log.clear();
    Director::getInstance()->setFrameSize({720, 1280});
    // The frame size counts drawable pixels but the mouse reports window units, so the ratio is
    // applied first: (180, 320) becomes pixel (360, 640), which is 640 up from the bottom as well.
    input.setPixelRatio({2, 2});
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 180, 320));
    EXPECT_EQ(log, (std::vector<std::string>{"began 360,640"}));
}

// The repeated press and the unknown key must add nothing to the log, which leaves one down and
// one up from Escape and one down from Backspace.
TEST_F(InputTest, EscapeAndBackspaceAreTheBackKeyAndRepeatsAreNotPresses) {
    const int back = static_cast<int>(KeyCode::Back);
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE, 1));
    input.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    input.handle(key(SDL_KEYDOWN, SDLK_a));  // not a key the game knows
    EXPECT_EQ(log, (std::vector<std::string>{"down " + std::to_string(back), "up " + std::to_string(back),
                                             "down " + std::to_string(back)}));
}

TEST_F(InputTest, FunctionKeysKeepTheirNumber) {
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_F1, KeyCode::F1}, {SDLK_F9, KeyCode::F9}, {SDLK_F10, KeyCode::F10}, {SDLK_F12, KeyCode::F12}};
    for (auto [sdl, want] : cases) {
        log.clear();
        input.handle(key(SDL_KEYDOWN, sdl));
        EXPECT_EQ(log, std::vector<std::string>{"down " + std::to_string(static_cast<int>(want))}) << sdl;
    }
}

TEST_F(InputTest, FilesDroppedTogetherAreOneDrop) {
    input.handle(drop(SDL_DROPBEGIN));
    input.handle(drop(SDL_DROPFILE, "/tmp/a.tmx"));
    input.handle(drop(SDL_DROPFILE, "/tmp/b.tmx"));
    // Nothing is told before the complete event, since only then is the list of files known to be
    // whole.
    EXPECT_TRUE(log.empty());
    input.handle(drop(SDL_DROPCOMPLETE));
    // Without a begin, every file is a drop of its own; an empty drop is none.
    input.handle(drop(SDL_DROPFILE, "/tmp/c.tmx"));
    input.handle(drop(SDL_DROPBEGIN));
    // Dropped text is not a path, so this batch ends with no files and no drop event is sent.
    input.handle(drop(SDL_DROPTEXT, "some text"));
    input.handle(drop(SDL_DROPCOMPLETE));
    EXPECT_EQ(log, (std::vector<std::string>{"drop /tmp/a.tmx /tmp/b.tmx", "drop /tmp/c.tmx"}));
}

TEST_F(InputTest, ClosingTheWindowAsksToQuitAndResizingIsNoticed) {
    EXPECT_FALSE(input.isQuitRequested());
    input.handle(window(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_TRUE(input.takeResized());
    // Taking the flag also clears it, so one size change is acted on once.
    EXPECT_FALSE(input.takeResized());
    input.handle(window(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(input.isQuitRequested());
    // The request stays set until it is cleared; without this call the last check would pass even
    // if SDL_QUIT were ignored.
    input.clearQuit();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.handle(quit);
    EXPECT_TRUE(input.isQuitRequested());
}

// The game goes to the background when the window is minimised, hidden or
// loses the focus, and comes back with it; once per change.
TEST_F(InputTest, TheWindowGoingAwayAndComingBackIsToldOncePerChange) {
    std::vector<bool> told;
    input.setActiveListener([&](bool active) { told.push_back(active); });
    struct Case {
        Uint8 event;
        bool active;
    };
    // Of the seven events only four change the state: the focus loss, the restore, the hide and
    // the show. The others repeat the state already held, and the pointer leaving comes while the
    // window is inactive and must not wake it.
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_MINIMIZED, false}, {SDL_WINDOWEVENT_LEAVE, false},
        {SDL_WINDOWEVENT_RESTORED, true},    {SDL_WINDOWEVENT_FOCUS_GAINED, true}, {SDL_WINDOWEVENT_HIDDEN, false},
        {SDL_WINDOWEVENT_SHOWN, true},
    };
    for (const Case& c : cases) {
        input.handle(window(c.event));
        EXPECT_EQ(input.isActive(), c.active) << int(c.event);
    }
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true}));
}
