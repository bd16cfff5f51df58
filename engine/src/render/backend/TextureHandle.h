#pragma once
// The renderer-side copy of a texture, owned by the texture and filled in by a renderer.

namespace kite::detail {

/// Frees a texture's renderer-side copy (called by the texture's destructor).
void releaseTextureHandle(void* handle);

}  // namespace kite::detail
