// Where the desktop host looks for its resources and its server: beside an installed program,
// in the configured prefix, or in the build folder for the program built there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InstallLayout.h"

namespace fs = std::filesystem;

namespace {

// These tests ask the layout functions for the resource folder and the server binary of a program
// in a given folder. The fixture builds a small made-up tree under the temporary folder and
// describes it in a BuildLayout, so neither a real installation nor the real build matters. Each
// test adds the folders it needs and compares the returned paths as strings. The last test stands
// apart from the fixture and looks at the folder of the running test program itself.
class InstallLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's tree. A
        // tree left by an earlier process with the same id is removed next.
        m_root = fs::temp_directory_path() / ("sky-install-layout-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        m_build.programDir = m_root / "build" / "host" / "desktop";
        m_build.resDir = m_root / "build" / "res";
        // Named here but not created: whether the configured prefix exists is up to each case.
        m_build.installedResDir = m_root / "configured" / "share" / "sky";
        m_build.serverBinary = m_root / "build" / "server" / "skyserver";
        for (const fs::path& dir :
             {m_build.programDir, m_build.resDir, m_root / "elsewhere" / "bin"})
            fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
    skyhost::BuildLayout m_build;
};

struct Case {
    const char* name;
    std::vector<std::string> folders;  // made under the temporary root
    std::string programDir;            // relative to the root
    std::string expected;              // relative to the root
};

TEST_F(InstallLayoutTest, ResourcesAreFoundBesideThePrefixOrTheBuild) {
    // The rows pin the order of the search: the share folder next to bin wins over the configured
    // prefix, and with neither present the answer is still the path next to bin. The last row has
    // both other places on disk, yet the build's own program must get the build's resources.
    const std::vector<Case> cases = {
        {"installed tree",
         {"p/bin", "p/share/sky", "configured/share/sky"},
         "p/bin",
         "p/share/sky"},
        {"moved without its share folder",
         {"p/bin", "configured/share/sky"},
         "p/bin",
         "configured/share/sky"},
        {"nothing installed: the place it looked", {"p/bin"}, "p/bin", "p/share/sky"},
        {"the build's own program",
         {"configured/share/sky", "build/host/share/sky"},
         "build/host/desktop",
         "build/res"},
    };
    for (const Case& c : cases) {
        // Both places are cleared before each row; otherwise p/share/sky from the first row would
        // still be found in the second, which is about its absence.
        fs::remove_all(m_root / "p");
        fs::remove_all(m_root / "configured");
        for (const std::string& folder : c.folders)
            fs::create_directories(m_root / folder);
        EXPECT_EQ(skyhost::defaultResourceDir(m_root / c.programDir, m_build),
                  (m_root / c.expected).string())
            << c.name;
    }
}

TEST_F(InstallLayoutTest, ABuildFolderReachedThroughALinkIsStillTheBuild) {
    const fs::path link = m_root / "link-to-desktop";
    // The link's path differs from programDir as text, so comparing the two strings would not
    // recognise the build; only the folder they lead to is the same.
    fs::create_directory_symlink(m_build.programDir, link);
    EXPECT_EQ(skyhost::defaultResourceDir(link, m_build), m_build.resDir.string());
    EXPECT_EQ(skyhost::defaultServerBinary(link, m_build), m_build.serverBinary.string());
}

TEST_F(InstallLayoutTest, AnInstalledProgramStartsTheServerBesideIt) {
    // No server file is created in this folder: the path is given by location alone, without the
    // file having to exist.
    EXPECT_EQ(skyhost::defaultServerBinary(m_root / "elsewhere" / "bin", m_build),
              (m_root / "elsewhere" / "bin" / "skyserver").string());
}

TEST(InstallLayout, TheRunningProgramsFolderHoldsThisTest) {
    const fs::path dir = skyhost::runningProgramDir();
    // Checked first, because an empty folder joined with the file name would be looked up in the
    // current directory.
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::exists(dir / "sky_host_tests"));
}

}  // namespace
