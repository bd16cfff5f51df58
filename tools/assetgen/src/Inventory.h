#pragma once

#include <array>
#include <string_view>

namespace assetgen {

// Standalone pictures the game loads by file name (sheet textures and digit atlases aside).
// Each comes from assets/art/images/<name>.svg; a missing one is reported as missing art.
inline constexpr std::array<std::string_view, 19> kStandaloneImages{
    "background/ltyj.jpg",
    "background/bwcjyj.jpg",
    "background/slcjyj.jpg",
    "background/smcjyj.jpg",
    "background/ltzj.png",
    "background/bwcjzj.png",
    "background/slcjzj.png",
    "background/smcjzj.png",
    "background/mhcjyj.jpg",
    "background/mhcjjj.png",
    "loadingbg.jpg",
    "loadresourcesBg.jpg",
    "tili.png",
    "ui_actortips01.png",
    "fhsz.png",
    "enemyBullet.png",
    "ParticleSystem/tu1.png",
    "ParticleSystem/tu4.png",
    "ParticleSystem/tu11.png",
};

// Every particle effect the game starts, by file stem under ParticleSystem/.
inline constexpr std::array<std::string_view, 16> kParticleEffects{
    "fireup",  "fireupbuff",   "ywzq",      "AddHp",  "nltxs", "jnkyzt",
    "useitem", "MissleEffect", "lihua",     "lihua2", "hurt",  "enemyDie",
    "hitGold", "missiletile",  "usingprop", "anniu",
};

// Every sound the game plays, by its path under the resource folder without the extension.
inline constexpr std::array<std::string_view, 25> kSounds{
    "bgMusic",       "mhmusic",          "zcdyy",
    "music/gun0",    "music/gun1",       "music/gun2",
    "music/gun3",    "music/e1",         "music/e2",
    "music/e3",      "music/e4",         "music/e5",
    "explodeEffect", "music/BOSS1.1",    "music/BOSS1.2",
    "music/BOSS2.1", "music/BOSS2.2",    "music/BOSS3.1",
    "music/BOSS3.2", "music/goldeffect", "music/slivereffect",
    "music/failed",  "music/victory",    "music/click_button",
    "music/jsq",
};

}  // namespace assetgen
