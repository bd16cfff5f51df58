/*
 * Describes the expected resource set as rows of constant data, with no function of its own. Small
 * structs give the meaning of a row, and constexpr arrays of them hold sizes, frame runs, digit
 * atlases, particles, sounds, text keys and name patterns. A test loops over a table and checks
 * each row, as TextTableTest.cpp does with kTextKeys. Some facts stand in two tables: a family's
 * frame run appears as start and count in kAnimatedFamilies and as a range in kNamePatterns, so
 * both must change together. The string views point at string literals, which live as long as the
 * program.
 */
#pragma once

// What the game names, as tables: the checks of the resource folder walk these.

#include <array>
#include <string_view>
#include <vector>

namespace skytest {

// Sizes the game's layout fixes or implies. -1 leaves a side unchecked.
enum class SizeRule { Exact, About, AtMost, AtLeast };
// One rule covers both sides of a row. A frame whose sides need different rules therefore gets two
// rows: select_iconback0.png has one for a width of at most 267 and one for a height of about 328.
struct SizeCheck {
    // Not a unique key, because select_iconback0.png stands in two rows. Walk the table row by
    // row; a map built from this name would drop one of the two checks.
    std::string_view frame;
    // Takes part only when it is not -1. In skill_recover.png the width is the open side and only
    // the height of 70 counts.
    int width;
    // Open far more often than the width: in slcjjj.png the width must be 854 while the height may
    // be anything.
    int height;
    // Says how the sides that are given compare with the picture. For levelup_back.png, About with
    // 646 by 392 lets the width run from 452.2 to 839.8 and the height from 274.4 to 509.6.
    SizeRule rule;
};

// "About" allows 30 % either way: the layout only implies these.
inline constexpr std::array kFrameSizes{
    SizeCheck{"ui_back0.jpg", 854, 480, SizeRule::Exact},
    SizeCheck{"slectpet_back0.jpg", 854, 480, SizeRule::Exact},
    SizeCheck{"buycell_back.png", 328, 90, SizeRule::Exact},
    SizeCheck{"newmypaimingbg.png", 440, 75, SizeRule::Exact},
    SizeCheck{"newplayerpaimingbg.png", 440, 75, SizeRule::Exact},
    SizeCheck{"slcjjj.png", 854, -1, SizeRule::Exact},
    SizeCheck{"smcjjj.png", 854, -1, SizeRule::Exact},
    SizeCheck{"bossBullet.png", 64, -1, SizeRule::Exact},
    SizeCheck{"machineMonkeybullet.png", 64, -1, SizeRule::Exact},
    SizeCheck{"null.png", 4, 4, SizeRule::AtMost},
    SizeCheck{"tips_back.png", 480, 300, SizeRule::About},
    SizeCheck{"huafeipoint.png", 50, -1, SizeRule::About},
    SizeCheck{"skill_recover.png", -1, 70, SizeRule::AtLeast},
    SizeCheck{"jingjibg.png", 100, -1, SizeRule::About},
    SizeCheck{"ui_startbutton0.png", 100, -1, SizeRule::About},
    SizeCheck{"wujingbtn.png", 100, -1, SizeRule::About},
    SizeCheck{"select_iconback0.png", 267, -1, SizeRule::AtMost},
    SizeCheck{"select_iconback0.png", -1, 328, SizeRule::About},
    SizeCheck{"store_buypowertips.png", 138, -1, SizeRule::About},
    SizeCheck{"select_close.png", 40, -1, SizeRule::About},
    SizeCheck{"levelup_back.png", 646, 392, SizeRule::About},
    SizeCheck{"else_backpre.png", 78, 70, SizeRule::About},
    SizeCheck{"duihuafeibg.png", 222, -1, SizeRule::About},
    SizeCheck{"duihuananniu.png", 164, -1, SizeRule::About},
    SizeCheck{"newBeginJJ.png", -1, 60, SizeRule::About},
    SizeCheck{"tipsBg.png", 285, -1, SizeRule::About},
    SizeCheck{"jjcenter.png", -1, 100, SizeRule::About},
    SizeCheck{"skill_back0.png", 120, -1, SizeRule::About},
    SizeCheck{"item_useback0.png", 100, -1, SizeRule::About},
    SizeCheck{"zlyc.png", 158, -1, SizeRule::About},
    SizeCheck{"bestrong.png", 158, -1, SizeRule::About},
    SizeCheck{"search0.png", 52, -1, SizeRule::AtMost},
};

// Frames that must match each other's size (a state and its other state, one slot row...).
inline constexpr std::array<std::array<std::string_view, 2>, 14> kSameSize{{
    {"skill_recover.png", "skill_wapenup.png"},
    {"gameitemblack.png", "skill_wapenup.png"},
    {"ui_powerblack.png", "ui_powerred.png"},
    {"item_useback1.png", "item_useback0.png"},
    {"select_iconback1.png", "select_iconback0.png"},
    {"select_buyback1.png", "select_buyback0.png"},
    {"skill_back1.png", "skill_back0.png"},
    {"voicebgup.png", "voicebg.png"},
    {"f0.png", "face0.png"},
    {"buff_powerup1.png", "buff_powerup0.png"},
    {"buff_define.png", "buff_powerup0.png"},
    {"buff_chongci.png", "buff_powerup0.png"},
    {"actor_actor0_hit0.png", "actor_actor0_stand0.png"},
    {"actor_actor0_difeat0.png", "actor_actor0_stand0.png"},
}};

// Animated families: prefix + n + suffix for n in [first, first + count).
struct Family {
    // Complete up to the number, so a file name has to be built whole and not searched for by its
    // start. The prefix "f" also begins face0.png and fire0.png, which belong to other families.
    std::string_view prefix;
    // Includes the dot. It is kept per family because the shandian frames are .jpg while the other
    // rows use .png.
    std::string_view suffix;
    // Number of the first frame, not always 0: shandian starts at 1, so its files are
    // shandian1.jpg to shandian4.jpg.
    int first;
    // How many frames there are, not the last number. The last one is first + count - 1: pig has 0
    // and 6 and ends at pig5.png, shandian has 1 and 4 and ends at 4.
    int count;
};
// The array takes its size from the rows, so a family can be added without changing a count. Each
// family here also has its pattern in kNamePatterns, where the end is written inclusive: a count
// of 12 for actor_actor0_stand is "0..11" there. A longer or shorter animation needs both edits.
inline constexpr std::array kAnimatedFamilies{
    Family{"pig", ".png", 0, 6},
    Family{"chicken", ".png", 0, 6},
    Family{"lion", ".png", 0, 6},
    Family{"hear", ".png", 0, 6},
    Family{"eye", ".png", 0, 6},
    Family{"shaft", ".png", 0, 3},
    Family{"warning", ".png", 0, 6},
    Family{"bianfu", ".png", 0, 6},
    Family{"nangua", ".png", 0, 6},
    Family{"propBall", ".png", 0, 10},
    Family{"kulou", ".png", 0, 6},
    Family{"xiaochou", ".png", 0, 6},
    Family{"fire", ".png", 0, 4},
    Family{"face", ".png", 0, 7},
    Family{"f", ".png", 0, 4},
    Family{"FlyMachine", ".png", 0, 4},
    Family{"smoke", ".png", 0, 5},
    Family{"machineFish", ".png", 0, 6},
    Family{"sharkBomb", ".png", 0, 3},
    Family{"gunFire", ".png", 0, 5},
    Family{"gear", ".png", 0, 3},
    Family{"weakPoint", ".png", 0, 6},
    Family{"niudanji", ".png", 0, 6},
    Family{"niudandong", ".png", 0, 8},
    Family{"loading", ".png", 0, 8},
    Family{"ui_comb", ".png", 0, 4},
    Family{"hongzha", ".png", 0, 4},
    Family{"shandian", ".jpg", 1, 4},
    Family{"hand", ".png", 0, 5},
    Family{"gantan", ".png", 0, 3},
    Family{"num", ".png", 0, 5},
    Family{"mainscene_luckcoins", ".png", 0, 5},
    Family{"ui_coinsaction", ".png", 0, 9},
    Family{"ui_gemaction", ".png", 0, 9},
    Family{"ui_poweraction", ".png", 0, 6},
    Family{"sjdh", ".png", 0, 10},
    Family{"actor_actor0_stand", ".png", 0, 12},
    Family{"actor_actor1_stand", ".png", 0, 12},
    Family{"actor_actor2_stand", ".png", 0, 12},
    Family{"actor_actor3_stand", ".png", 0, 12},
    Family{"actor_actor0_difeat", ".png", 0, 5},
    Family{"actor_actor1_difeat", ".png", 0, 5},
    Family{"actor_actor2_difeat", ".png", 0, 5},
    Family{"actor_actor3_difeat", ".png", 0, 5},
    Family{"actor_pet0_stand", ".png", 0, 6},
    Family{"actor_pet1_stand", ".png", 0, 6},
    Family{"actor_pet2_stand", ".png", 0, 6},
    Family{"actor_pet3_stand", ".png", 0, 6},
};

// Pictures the run scrolls as two copies side by side: their edges must meet.
inline constexpr std::array<std::string_view, 10> kSeamlessFiles{
    "background/ltyj.jpg",   "background/bwcjyj.jpg", "background/slcjyj.jpg",
    "background/smcjyj.jpg", "background/ltzj.png",   "background/bwcjzj.png",
    "background/slcjzj.png", "background/smcjzj.png", "background/mhcjyj.jpg",
    "background/mhcjjj.png",
};
// Frame names without a folder, unlike the paths in kSeamlessFiles, so the two lists have to be
// looked up differently. Both frames are also held to a width of exactly 854 in kFrameSizes. The
// size 2 is written out: a third name needs it raised, and a removed one needs it lowered, or an
// empty name would stay at the end.
inline constexpr std::array<std::string_view, 2> kSeamlessFrames{"slcjjj.png", "smcjjj.png"};

// Digit atlases: cell size, first character, glyph count.
struct AtlasCheck {
    // A plain file name with its extension, unlike the particle and sound tables, whose names
    // carry none.
    std::string_view file;
    // Width of one glyph cell, not of the whole picture: showNumber.png has cells 22 wide and 11
    // glyphs, which makes 242 for all its cells side by side.
    int cellWidth;
    // Height of one cell. It differs from the width in nearly every row, so swapping the two
    // numbers would describe another grid; everydayLoginDays.png with 21 by 21 is the square one.
    int cellHeight;
    // The character of the first cell. It need not be a digit: pfsz.png starts at '/' and sz.png
    // at '.', the characters that come just before '0' in ASCII.
    char first;
    // Counts cells from the first character onwards. In ASCII order, 11 from '/' ends at '9', 12
    // from '.' also ends at '9', and 11 from '0' goes one past '9' to ':'.
    int glyphs;
};
// The start and the count have to be changed together. Moving a start from '0' back to '/' without
// raising 10 to 11 would lose the '9'. The row for everydayLoginDays.png covers only '1' to '7',
// so it has no glyph for 0, 8 or 9.
inline constexpr std::array kAtlasChecks{
    AtlasCheck{"showNumber.png", 22, 28, '0', 11},
    AtlasCheck{"combNumber.png", 30, 35, '0', 10},
    AtlasCheck{"bluenumber.png", 11, 16, '0', 10},
    AtlasCheck{"yellownumber.png", 11, 16, '0', 10},
    AtlasCheck{"jfxiaohao.png", 19, 21, '0', 10},
    AtlasCheck{"pfsz.png", 48, 55, '/', 11},
    AtlasCheck{"sz.png", 18, 23, '.', 12},
    AtlasCheck{"priceNumber.png", 22, 21, '0', 10},
    AtlasCheck{"buynumber.png", 30, 34, '0', 11},
    AtlasCheck{"bfbsz.png", 15, 21, '0', 10},
    AtlasCheck{"everydayLoginNumber.png", 14, 19, '0', 10},
    AtlasCheck{"everydayLoginDays.png", 21, 21, '1', 7},
    AtlasCheck{"levelnumber.png", 9, 12, '0', 10},
    AtlasCheck{"athleticsNumber.png", 23, 20, '0', 10},
    AtlasCheck{"whiteNumber.png", 14, 18, '0', 10},
    AtlasCheck{"duihuanshuzi.png", 17, 21, '0', 10},
};

// Particle effects; the batched ones must use their batch's texture.
struct ParticleCheck {
    // A name without an extension, so whoever opens the effect has to add one.
    std::string_view file;
    // Three rows name a picture here: hurt, enemyDie and hitGold. For these another texture is an
    // error even if that picture exists.
    std::string_view texture;  // empty: any texture of ours
    // Separates effects that end by themselves from those that do not. An effect that must last
    // but ends early would vanish during play, and one that should end but does not would stay on
    // the screen.
    bool endless;              // runs until the game stops it
};
// Four effects are endless: fireupbuff, ywzq, nltxs and jnkyzt. The three rows with a fixed
// texture are all of the ending kind.
inline constexpr std::array kParticleChecks{
    ParticleCheck{"fireup", "", false},
    ParticleCheck{"fireupbuff", "", true},
    ParticleCheck{"ywzq", "", true},
    ParticleCheck{"AddHp", "", false},
    ParticleCheck{"nltxs", "", true},
    ParticleCheck{"jnkyzt", "", true},
    ParticleCheck{"useitem", "", false},
    ParticleCheck{"MissleEffect", "", false},
    ParticleCheck{"lihua", "", false},
    ParticleCheck{"lihua2", "", false},
    ParticleCheck{"hurt", "tu1.png", false},
    ParticleCheck{"enemyDie", "tu4.png", false},
    ParticleCheck{"hitGold", "tu11.png", false},
    ParticleCheck{"missiletile", "", false},
    ParticleCheck{"usingprop", "", false},
    ParticleCheck{"anniu", "", false},
};

// Sounds by shipped stem, with the longest each may last (seconds) and whether it loops.
struct SoundCheck {
    // A path without its extension, but it may hold a dot of its own, as in "music/BOSS1.1". Add
    // the extension as text: std::filesystem's replace_extension would take ".1" for the extension
    // and turn BOSS1.1 and BOSS1.2 into the same name.
    std::string_view stem;
    // Above zero in every row, so a file that opens but holds no sound falls below it.
    double minSeconds;
    // Upper end of the window. It is tight for sounds that repeat quickly: the gun shots may last
    // 0.08 seconds, while music/BOSS3.2 may last 6.
    double maxSeconds;
};
// The lengths fall into two groups. The first three rows run from 20 to 40 seconds, and no other
// row allows more than 6, so a length alone tells music from effects.
inline constexpr std::array kSoundChecks{
    SoundCheck{"bgMusic", 20, 40},
    SoundCheck{"mhmusic", 20, 40},
    SoundCheck{"zcdyy", 20, 40},
    SoundCheck{"music/gun0", 0.01, 0.08},
    SoundCheck{"music/gun1", 0.01, 0.08},
    SoundCheck{"music/gun2", 0.01, 0.08},
    SoundCheck{"music/gun3", 0.01, 0.08},
    SoundCheck{"music/e1", 0.1, 1},
    SoundCheck{"music/e2", 0.1, 1},
    SoundCheck{"music/e3", 0.1, 1},
    SoundCheck{"music/e4", 0.1, 1},
    SoundCheck{"music/e5", 0.1, 1},
    SoundCheck{"explodeEffect", 0.2, 1},
    SoundCheck{"music/BOSS1.1", 2, 4},
    SoundCheck{"music/BOSS1.2", 2, 4},
    SoundCheck{"music/BOSS2.1", 2, 4},
    SoundCheck{"music/BOSS2.2", 3, 5},
    SoundCheck{"music/BOSS3.1", 1.5, 3},
    SoundCheck{"music/BOSS3.2", 4, 6},
    SoundCheck{"music/goldeffect", 0.05, 0.3},
    SoundCheck{"music/slivereffect", 0.05, 0.3},
    SoundCheck{"music/failed", 1, 2},
    SoundCheck{"music/victory", 1, 2},
    SoundCheck{"music/click_button", 0.02, 0.1},
    SoundCheck{"music/jsq", 0.05, 0.3},
};
// Equal to the lower bound of the three music rows above. Keep it above 6, the longest time any
// effect row allows, and not above 20, or it no longer divides the two groups.
inline constexpr double kLoopMinSeconds = 20;

// Every key of the text table.
inline constexpr std::array kTextKeys{
    "sureExitGame",
    "netConnectOnly",
    "tips0",
    "tips1",
    "tips2",
    "tips3",
    "tips4",
    "gameOverSettlement",
    "useItemFailRemand",
    "buySucceed",
    "buyFail",
    "version",
    "netunavailable",
    "netConectErrorLogin",
    "netConectError",
    "tiliLack",
    "startGameFail",
    "rechargeSucc",
    "unkenowerror",
    "lucky0",
    "lucky1",
    "lucky2",
    "lucky3",
    "lucky4",
    "lucky5",
    "lucky6",
    "lucky7",
    "lucky8",
    "lucky9",
    "lucky10",
    "lucky11",
    "lucky12",
    "lucky13",
    "lucky14",
    "airshipname0",
    "actorname0",
    "actorname1",
    "actorname2",
    "actorname3",
    "skillname0",
    "skillname1",
    "skillname2",
    "skillname3",
    "skilldis0",
    "skilldis1",
    "skilldis2",
    "skilldis3",
    "petname0",
    "petname1",
    "petname2",
    "petname3",
    "petdis0",
    "petdis1",
    "petdis2",
    "petdis3",
    "zuigao",
    "degnji",
    "text1",
    "text2",
    "itembuycell0",
    "itembuycell1",
    "itembuycell2",
    "itembuycell3",
    "itembuycell4",
    "itembuycell5",
    "propName0",
    "propName1",
    "propName2",
    "propName3",
    "propName4",
    "jjcrule",
    "nettimeout",
    "soundon",
    "soundoff",
    "musicon",
    "musicoff",
    "abouttext0",
    "abouttext1",
    "abouttext2",
    "abouttext3",
    "abouttext4",
    "setNameTips",
    "namecantkong",
    "setNameSucc",
    "nameexist",
    "setanmeFail",
    "jifen",
    "taskDes1",
    "taskDes2",
    "taskDes3",
    "taskDes4",
    "weiWancheng",
    "huodongtitle",
    "huodongtime",
    "huodongcontent",
    "getRewardFAIL",
    "getRewardSucceed",
    "phoneNumIllegal",
    "twicePhonedifferent",
    "youhave",
    "huafeidian",
    "howtogethuafeidian",
    "duihuafeiSucc",
    "duihuanNotEnough",
    "duihuanPhoneError",
    "duihuanFail",
    "gold",
    "hfd",
    "zs",
    "getscoreSucc",
    "getchargeSucc",
    "getDiamond",
    "gognxining",
    "getscoreFail",
    "getscoreFail2",
    "timeLeft",
    "acceptPrize",
    "jjcLingjiang",
    "myScore",
    "wenxinTips0",
    "wenxinTips1",
    "wenxinTips2",
    "wenxinTips3",
    "wenxinTips4",
    "wenxinTips5",
    "wenxinTips6",
    "hslkjl",
    "hszsjf",
    "notenoughgold",
    "notenoughhfd",
    "notenoughzs",
    "gainScore",
    "choujshibai",
    "choujshibai1",
    "haved",
    "scoreNotEnough",
    "taskPrize",
    "chouhuafeidian",
};

// How numbered names in the game code expand: the values each "%d" takes, in order.
struct NamePattern {
    // Written in printf style with one or two "%d". Text around them is literal, including a
    // folder as in "music/gun%d.mp3", so an expanded name can be looked up as it is.
    std::string_view pattern;
    // Both ends of "a..b" belong to the range: "0..7" gives eight values, matching the count of 8
    // for loading. The second entry is empty when the pattern has one "%d". With two, the values
    // combine: "0..3" and "0..11" give 4 x 12 = 48 stand frames.
    std::array<std::string_view, 2> ranges;  // "0..7" or "50,100,500"; one per %d
};
// Patterns may overlap: actor_cannon%d_%d.png expands to the same 12 names as the three cannon
// patterns before it, so collect the results in a set if they are to be counted. The list form
// serves numbers that do not run on, as "50,100,500" for 50.png, 100.png and 500.png. Not every
// result is a picture; there are .plist and .mp3 names too.
inline constexpr std::array kNamePatterns{
    NamePattern{"loading%d.png", {"0..7", ""}},
    NamePattern{"hand%d.png", {"0..4", ""}},
    NamePattern{"buycell_itemicon%d.png", {"0..5", ""}},
    NamePattern{"mainscene_actor%d.png", {"0..3", ""}},
    NamePattern{"mainscene_pet%d.png", {"0..3", ""}},
    NamePattern{"mainscene_luckcoins%d.png", {"0..4", ""}},
    NamePattern{"ui_coinsaction%d.png", {"0..8", ""}},
    NamePattern{"ui_gemaction%d.png", {"0..8", ""}},
    NamePattern{"ui_poweraction%d.png", {"0..5", ""}},
    NamePattern{"sjdh%d.png", {"0..9", ""}},
    NamePattern{"niudanji%d.png", {"0..5", ""}},
    NamePattern{"niudandong%d.png", {"0..7", ""}},
    NamePattern{"search%d.png", {"0..7", ""}},
    NamePattern{"newActorhead%d.png", {"0..3", ""}},
    NamePattern{"newLittlePet%d.png", {"0..3", ""}},
    NamePattern{"ui_comb%d.png", {"0..3", ""}},
    NamePattern{"%d.png", {"50,100,500", ""}},
    NamePattern{"actorhead%d.png", {"1..4", ""}},
    NamePattern{"pig%d.png", {"0..5", ""}},
    NamePattern{"chicken%d.png", {"0..5", ""}},
    NamePattern{"bianfu%d.png", {"0..5", ""}},
    NamePattern{"lion%d.png", {"0..5", ""}},
    NamePattern{"xiaochou%d.png", {"0..5", ""}},
    NamePattern{"nangua%d.png", {"0..5", ""}},
    NamePattern{"kulou%d.png", {"0..5", ""}},
    NamePattern{"warning%d.png", {"0..5", ""}},
    NamePattern{"propBall%d.png", {"0..9", ""}},
    NamePattern{"hear%d.png", {"0..5", ""}},
    NamePattern{"eye%d.png", {"0..5", ""}},
    NamePattern{"shaft%d.png", {"0..2", ""}},
    NamePattern{"face%d.png", {"0..6", ""}},
    NamePattern{"f%d.png", {"0..3", ""}},
    NamePattern{"fire%d.png", {"0..3", ""}},
    NamePattern{"FlyMachine%d.png", {"0..3", ""}},
    NamePattern{"gantan%d.png", {"0..2", ""}},
    NamePattern{"num%d.png", {"0..4", ""}},
    NamePattern{"smoke%d.png", {"0..4", ""}},
    NamePattern{"gunFire%d.png", {"0..4", ""}},
    NamePattern{"weakPoint%d.png", {"0..5", ""}},
    NamePattern{"sharkBomb%d.png", {"0..2", ""}},
    NamePattern{"gear%d.png", {"0..2", ""}},
    NamePattern{"machineFish%d.png", {"0..5", ""}},
    NamePattern{"bwcjqjst%d.png", {"1..3", ""}},
    NamePattern{"hongzha%d.png", {"0..3", ""}},
    NamePattern{"shandian%d.jpg", {"1..4", ""}},
    NamePattern{"actor_pet%d_stand%d.png", {"0..3", "0..5"}},
    NamePattern{"actor_actor%d_stand%d.png", {"0..3", "0..11"}},
    NamePattern{"actor_actor%d_hit0.png", {"0..3", ""}},
    NamePattern{"actor_actor%d_difeat%d.png", {"0..3", "0..4"}},
    NamePattern{"actor_cannon%d_0.png", {"0..3", ""}},
    NamePattern{"actor_cannon%d_1.png", {"0..3", ""}},
    NamePattern{"actor_cannon%d_2.png", {"0..3", ""}},
    NamePattern{"actor_cannon%d_%d.png", {"0..3", "0..2"}},
    NamePattern{"bullet%d_%d.png", {"0..3", "0..6"}},
    NamePattern{"actor%d.plist", {"0..3", ""}},
    NamePattern{"actor%dbullet.plist", {"0..3", ""}},
    NamePattern{"actor%dbullet.png", {"0..3", ""}},
    NamePattern{"music/gun%d.mp3", {"0..3", ""}},
};

// Named by the game but never loaded (handed over as a spare background picture).
inline constexpr std::array<std::string_view, 1> kNamedButUnused{"background/qjy4.png"};

}  // namespace skytest
