#pragma once
// The entry points a host calls: the drawing surface was created (first start) or re-created
// (the device lost its context while the game kept running), and the application is shut down.
namespace app {

/// First call: sets the frame size, makes the application object and launches it. Later
/// calls reload what the device lost and post "event_come_to_foreground".
void surfaceCreated(int width, int height);
/// True between the first surface and shutdown.
bool isLaunched();
/// Destroys the application object (the game's shutdown); nothing when not launched.
void shutdown();

}  // namespace app
