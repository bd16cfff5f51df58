// Stored settings: round trip, persistence without flush, a corrupt file kept aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/UserDefault.h"

namespace kite {
namespace {

namespace fs = std::filesystem;

// Checks the settings store and the file lookup against real files in temporary folders. The
// helper readAll fetches the raw bytes from disk without going through the code under test, and
// gives an empty string for a file that cannot be opened. The settings fixture drops the shared
// store before and after a test; a destroyInstance inside a test acts as a restart, since the next
// getInstance loads the file again. The FileUtils tests work on one shared instance, so they note
// its search paths first and add them back at the end.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class UserDefaultTest : public ::testing::Test {
protected:
    // The process id and the test name keep runs from sharing a folder, and leftovers of an
    // earlier run are deleted. The old instance goes before the path is set, so the first
    // getInstance of the test loads from the new file.
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("kite_settings_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = m_dir / "settings.txt";
        UserDefault::destroyInstance();
        UserDefault::setFilePath(m_file.string());
    }
    // The store is dropped while its folder still exists; the folder goes last.
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setFilePath("");
        fs::remove_all(m_dir);
    }
    fs::path m_dir, m_file;
};

TEST_F(UserDefaultTest, EveryKindRoundTripsThroughTheFile) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey("isPlayMusic", false);
    store->setIntegerForKey("Type7", -42);
    store->setFloatForKey("MusicValue", 0.3f);
    store->setDoubleForKey("precise", 0.1);
    // Holds a newline, an equals sign, a backslash and a hash, which would break a file of
    // key=value lines if they were written as they are.
    store->setStringForKey("name", "line one\nline two = \\ # end");
    // Keys are kept verbatim, even with the characters of the line format.
    store->setIntegerForKey("odd = key", 5);
    store->setIntegerForKey("#hash", 6);
    store->setStringForKey("\xe5\x90\x8d", "\xe5\xad\x97");
    ASSERT_TRUE(store->flush());
    // Drops the values held in memory, so the reads below can get them just from the file.
    UserDefault::destroyInstance();

    store = UserDefault::getInstance();
    EXPECT_EQ(store->getLoadError(), "");
    // The default is the opposite of the stored value, so a lost key would fail here instead of
    // passing by chance.
    EXPECT_FALSE(store->getBoolForKey("isPlayMusic", true));
    EXPECT_EQ(store->getIntegerForKey("Type7"), -42);
    // Compared exactly, so the text in the file must carry enough digits to give back the same
    // float.
    EXPECT_EQ(store->getFloatForKey("MusicValue"), 0.3f);
    EXPECT_EQ(store->getDoubleForKey("precise"), 0.1);
    EXPECT_EQ(store->getStringForKey("name"), "line one\nline two = \\ # end");
    EXPECT_EQ(store->getIntegerForKey("odd = key"), 5);
    EXPECT_EQ(store->getIntegerForKey("#hash"), 6);
    EXPECT_EQ(store->getStringForKey("\xe5\x90\x8d"), "\xe5\xad\x97");
}

TEST_F(UserDefaultTest, AbsentKeysAndWrongKindsGiveTheCallersDefault) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("isFirstLogin", true));
    EXPECT_EQ(store->getIntegerForKey("distance"), 0);
    EXPECT_EQ(store->getFloatForKey("SoundValue", 0.5f), 0.5f);
    store->setStringForKey("word", "abc");
    // The key exists, but abc is no number, so the caller's 9 comes back. The failed reads leave
    // the entry in place, as hasKey shows.
    EXPECT_EQ(store->getIntegerForKey("word", 9), 9);
    EXPECT_TRUE(store->getBoolForKey("word", true));
    EXPECT_TRUE(store->hasKey("word"));
    store->deleteValueForKey("word");
    EXPECT_FALSE(store->hasKey("word"));
}

TEST_F(UserDefaultTest, ASetWithoutFlushIsAlreadyInTheReadableFile) {
    UserDefault::getInstance()->setBoolForKey("isPlayEffects", false);
    UserDefault::getInstance()->setIntegerForKey("distance", 1234);
    // No flush and no shutdown: a killed process still keeps these.
    std::string text = readAll(m_file);
    // The newline is part of the search text, so the line must be complete and the value must end
    // there.
    EXPECT_NE(text.find("isPlayEffects=false\n"), std::string::npos) << text;
    EXPECT_NE(text.find("distance=1234\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(m_file.string() + ".tmp"));
}

TEST_F(UserDefaultTest, ACorruptFileIsKeptAsideAndReported) {
    // The line in the middle has no equals sign, while the lines around it are well formed. One
    // bad line is enough to reject the whole file.
    const std::string damaged = "distance=10\nthis line has no separator\nType1=3\n";
    std::ofstream(m_file) << damaged;
    std::string log;
    // Capture starts before getInstance, because the file is loaded and the damage reported there.
    setLogCapture(&log);
    UserDefault* store = UserDefault::getInstance();
    setLogCapture(nullptr);
    EXPECT_NE(store->getLoadError().find("corrupt"), std::string::npos);
    EXPECT_NE(log.find("corrupt"), std::string::npos);
    // Nothing of the damaged file is trusted, and nothing of it is lost.
    EXPECT_EQ(store->getIntegerForKey("distance"), 0);
    EXPECT_EQ(readAll(m_file.string() + ".corrupt"), damaged);
    store->setIntegerForKey("distance", 5);
    // The set has written a new settings file; the copy kept aside must not change with it.
    EXPECT_EQ(readAll(m_file.string() + ".corrupt"), damaged);
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("distance"), 5);
    // The reload meets the new, well-formed file, so the earlier error is gone.
    EXPECT_EQ(UserDefault::getInstance()->getLoadError(), "");
}

TEST_F(UserDefaultTest, FlushIntoAMissingFolderFailsAndKeepsTheValues) {
    // The folder gone is never created. SetUp has already dropped the instance, so the next
    // getInstance picks up this path.
    UserDefault::setFilePath((m_dir / "gone" / "settings.txt").string());
    std::string log;
    setLogCapture(&log);
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("Buy3", 1);
    EXPECT_FALSE(store->flush());
    setLogCapture(nullptr);
    EXPECT_FALSE(log.empty());
    // The failed write does not undo the set: the value stays readable in memory.
    EXPECT_EQ(store->getIntegerForKey("Buy3"), 1);
}

TEST(FileUtils, KeepsResolvedResourcePathsUntilTheRootsChange) {
    fs::path dir = fs::temp_directory_path() / ("kite_kept_" + std::to_string(::getpid()));
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "saves");
    std::ofstream(dir / "a" / "one.png") << "A";
    FileUtils* files = FileUtils::getInstance();
    auto saved = files->getSearchPaths();
    files->setResourceRoot((dir / "a").string());
    const std::string one = (dir / "a" / "one.png").string();
    // These three lookups prepare the next part: a relative name, a full path and a miss are now
    // all remembered.
    EXPECT_EQ(files->fullPathForFilename("one.png"), one);
    EXPECT_EQ(files->fullPathForFilename(one), one);
    EXPECT_EQ(files->fullPathForFilename("two.png"), "");
    const uint64_t generation = files->generation();

    // Kept, found or not: the disk is not asked again for a resource name.
    fs::remove(dir / "a" / "one.png");
    std::ofstream(dir / "a" / "two.png") << "A2";
    EXPECT_EQ(files->fullPathForFilename("one.png"), one);
    EXPECT_EQ(files->fullPathForFilename(one), one);
    EXPECT_EQ(files->fullPathForFilename("two.png"), "");

    // Outside the roots (saves) every question goes to the disk.
    const std::string save = (dir / "saves" / "slot.txt").string();
    EXPECT_EQ(files->fullPathForFilename(save), "");
    std::ofstream(save) << "s";
    // The miss two lines earlier was not kept, so the new file is found at once.
    EXPECT_EQ(files->fullPathForFilename(save), save);
    EXPECT_TRUE(FileUtils::writeFileAtomically(save, "t"));
    // The write went to a folder outside the roots, so nothing remembered had to be dropped.
    EXPECT_EQ(files->generation(), generation);

    // A new root, a purge or a write under a root forgets them.
    files->addSearchPath((dir / "b").string());
    EXPECT_NE(files->generation(), generation);
    // The new root makes both names be looked up again: the deleted file is now missing and
    // two.png is found.
    EXPECT_EQ(files->fullPathForFilename("one.png"), "");
    EXPECT_EQ(files->fullPathForFilename("two.png"), (dir / "a" / "two.png").string());
    EXPECT_EQ(files->fullPathForFilename("three.png"), "");
    std::ofstream(dir / "b" / "three.png") << "B";
    // A plain stream write goes unnoticed even under a root, so the remembered miss holds until
    // the purge.
    EXPECT_EQ(files->fullPathForFilename("three.png"), "");
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("three.png"), (dir / "b" / "three.png").string());
    EXPECT_EQ(files->fullPathForFilename("four.png"), "");
    EXPECT_TRUE(FileUtils::writeFileAtomically((dir / "b" / "four.png").string(), "B4"));
    // Here no purge is needed, because writeFileAtomically under a root drops the remembered miss
    // itself.
    EXPECT_EQ(files->fullPathForFilename("four.png"), (dir / "b" / "four.png").string());
    files->setResourceRoot((dir / "b").string());
    // The file two.png still exists in folder a, so the miss shows that setting a root replaces
    // the earlier one.
    EXPECT_EQ(files->fullPathForFilename("two.png"), "");

    files->setResourceRoot("");
    for (const auto& p : saved)
        files->addSearchPath(p);
    fs::remove_all(dir);
}

TEST(FileUtils, ResolvesUnderTheRootsInOrder) {
    fs::path dir = fs::temp_directory_path() / ("kite_files_" + std::to_string(::getpid()));
    fs::create_directories(dir / "a" / "music");
    fs::create_directories(dir / "b" / "music");
    std::ofstream(dir / "a" / "music" / "one.ogg") << "A";
    std::ofstream(dir / "b" / "music" / "one.ogg") << "B";
    std::ofstream(dir / "b" / "music" / "two.ogg") << "B2";

    FileUtils* files = FileUtils::getInstance();
    auto saved = files->getSearchPaths();
    files->setResourceRoot((dir / "a").string());
    files->addSearchPath((dir / "b").string());
    // The file one.ogg exists under both roots and the first wins; two.ogg is found in the second
    // because the first lacks it.
    EXPECT_EQ(files->getStringFromFile("music/one.ogg"), "A");
    EXPECT_EQ(files->getStringFromFile("music/two.ogg"), "B2");
    EXPECT_TRUE(files->isFileExist("music/two.ogg"));
    EXPECT_FALSE(files->isFileExist("music/three.ogg"));
    EXPECT_EQ(files->fullPathForFilename("music/three.ogg"), "");
    std::string abs = (dir / "b" / "music" / "one.ogg").string();
    EXPECT_EQ(files->fullPathForFilename(abs), abs);
    // Neither path exists on disk: the name is simply put in place of the last part of the sheet's
    // path.
    EXPECT_EQ(files->fullPathFromRelativeFile("sheet.png", "/r/background/sheet.plist"),
              "/r/background/sheet.png");

    std::string target = (dir / "out.txt").string();
    EXPECT_TRUE(FileUtils::writeFileAtomically(target, "new"));
    EXPECT_EQ(readAll(target), "new");
    // The folder no does not exist, and the write reports failure instead of creating it.
    EXPECT_FALSE(FileUtils::writeFileAtomically((dir / "no" / "x.txt").string(), "x"));

    files->setWritablePath((dir / "w").string());
    // The path is given without a slash and comes back with one, so file names can be appended
    // directly. The call also creates the folder.
    EXPECT_EQ(files->getWritablePath(), (dir / "w").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "w"));

    // A root given relative to the working directory resolves to absolute paths, so that a
    // resolved path resolves to itself (textures next to their sheets, particle images).
    std::error_code ec;
    // The working directory belongs to the whole process, so it is noted here and put back before
    // the folder is deleted.
    fs::path oldCwd = fs::current_path();
    fs::current_path(dir, ec);
    ASSERT_FALSE(ec);
    files->setResourceRoot("a");
    std::string resolved = files->fullPathForFilename("music/one.ogg");
    ASSERT_FALSE(resolved.empty());
    EXPECT_EQ(resolved.front(), '/');
    // Resolved while the root is the relative a: the absolute result must be recognised and
    // returned unchanged.
    EXPECT_EQ(files->fullPathForFilename(resolved), resolved);
    EXPECT_EQ(files->getStringFromFile(resolved), "A");
    fs::current_path(oldCwd);

    files->setResourceRoot("");
    // Added back in their old order, since the order decides which root wins.
    for (size_t i = 0; i < saved.size(); ++i) {
        files->addSearchPath(saved[i]);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kite
