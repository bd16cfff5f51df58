#pragma once
// Opened TrueType fonts by resolved file and size; SDL_ttf is started on first use.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace kite::detail {

/// The shipped font file a label's font name stands for.
std::string resolveFontFile(const std::string& fontName);
/// The open font (kept for the process); null (logged once) when it cannot be opened.
TTF_Font* openFont(const std::string& fontName, int pixelSize);

}  // namespace kite::detail
