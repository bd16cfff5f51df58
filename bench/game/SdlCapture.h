#pragma once
// Captures the SDL calls one drawn frame makes (the clear, every texture and blend mode set and
// every SDL_RenderGeometry with its vertices) so that a plain SDL loop can send exactly the same
// frame again: the raw-SDL side of the run's draw benchmark.
#include <SDL.h>

#include <vector>

namespace sdlcapture {

struct Call {
    SDL_Texture* texture;  ///< null: a solid-colour draw
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

struct Frame {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Color clear{0, 0, 0, 255};
    std::vector<Call> calls;
};

/// Starts capturing into `frame` (its old contents dropped).
void begin(Frame& frame);
/// Stops capturing.
void end();

/// Draws the captured frame with SDL alone, as a hand-written program would: the target set
/// and cleared, each blend mode set and each geometry sent, then one pixel read back so the
/// drawing has finished.
void replay(const Frame& frame);

}  // namespace sdlcapture
