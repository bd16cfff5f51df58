#pragma once
// The application object: the engine tells it about launch, going to the background and
// coming back; destroying it shuts the game down.
#include "kite/Application.h"

class AppDelegate : public kite::Application {
public:
    /// The running scene of a flight run carries this tag, its run layer the next one.
    static constexpr int kRunSceneTag = 1234;
    static constexpr int kRunLayerTag = 12345;
    static constexpr const char* kUnfreeFile = "unfree.txt";

    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
