#pragma once
// The application's entry as the engine sees it: launch, going to the
// background and coming back.

namespace larder {

struct GLContextAttrs {
    int redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits;
};

class AppDelegate {
public:
    static constexpr float kDesignWidth = 720;
    static constexpr float kDesignHeight = 1280;
    static constexpr float kFrameInterval = 1.0f / 60;

    virtual ~AppDelegate() = default;

    // The context the display is asked for: 8 bits per colour and alpha,
    // 24 depth, 8 stencil.
    virtual void initGLContextAttrs();
    static const GLContextAttrs& getGLContextAttrs();

    // Sets up the display and shows the logo; the game's services start
    // later, from the cover.
    virtual bool applicationDidFinishLaunching();
    // Stops the frames, pauses the ticket clock and schedules the
    // "tickets are full" notification.
    virtual void applicationDidEnterBackground();
    // Restarts the frames, resumes the ticket clock and clears notifications.
    virtual void applicationWillEnterForeground();
};

}  // namespace larder
