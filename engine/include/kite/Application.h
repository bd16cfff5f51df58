#pragma once
// The game's application object: the host calls these at launch, on going to the
// background, on coming back, and destroys it at shutdown.
namespace kite {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    /// Set up the director and show the first scene; return false to abort.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace kite
