// The generator's promises: the same output on every build, only what changed rebuilt,
// missing art tolerated (but not under --strict), broken input refused with a clear message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ResourceFiles.h"

namespace skytest {
namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void spit(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A private copy of the sources, of the built resource folder and of its cache, so each test
// may change things without touching the real ones.
class Pipeline : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("sky-assetgen-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        const auto options = fs::copy_options::recursive;
        fs::create_directories(root / "src" / "tools" / "assetgen");
        fs::copy(sourceDir() / "assets", root / "src" / "assets", options);
        fs::copy(sourceDir() / "tools" / "assetgen" / "data",
                 root / "src" / "tools" / "assetgen" / "data", options);
        fs::copy(resDir(), root / "res", options);
        fs::copy(SKY_ASSETGEN_CACHE, root / "cache", options);
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the generator over the copy; returns its exit status, its output in `log`.
    int run(const std::string& extra = "", const fs::path& out = {}) {
        const fs::path target = out.empty() ? root / "res" : out;
        const std::string command = std::string("\"") + SKY_ASSETGEN + "\" --src \"" +
                                    (root / "src").string() + "\" --out \"" + target.string() +
                                    "\" --jobs 2 " + extra + " > \"" + (root / "log").string() +
                                    "\" 2>&1";
        const int status = std::system(command.c_str());
        log = slurp(root / "log");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int runCached(const std::string& extra = "") {
        return run("--cache \"" + (root / "cache").string() + "\" " + extra);
    }

    fs::path root;
    std::string log;
};

TEST_F(Pipeline, AFreshBuildIsByteForByteTheSame) {
    // Bring the copied folder up to date incrementally (the sources may have moved on since
    // the build), then build from nothing: both must agree to the byte.
    ASSERT_EQ(runCached(), 0) << log;
    const fs::path fresh = root / "fresh";
    ASSERT_EQ(run("--jobs 3", fresh), 0) << log;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fresh)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), fresh);
        ++files;
        EXPECT_TRUE(slurp(entry.path()) == slurp(root / "res" / relative))
            << relative << " differs";
    }
    EXPECT_GT(files, 100);
}

TEST_F(Pipeline, OnlyWhatChangedIsRebuilt) {
    ASSERT_EQ(runCached(), 0) << log;  // catches up with sources newer than the build
    ASSERT_EQ(runCached(), 0) << log;
    EXPECT_NE(log.find(" 0 of "), std::string::npos) << log;

    const fs::path recipe = root / "src" / "assets" / "particles" / "hurt.txt";
    spit(recipe, slurp(recipe) + "speed 999\n");
    const std::string sound = slurp(root / "res" / "music" / "gun0.ogg");
    ASSERT_EQ(runCached(), 0) << log;
    EXPECT_NE(log.find(" 1 of "), std::string::npos) << log;
    EXPECT_NE(slurp(root / "res" / "ParticleSystem" / "hurt.plist").find("<real>999</real>"),
              std::string::npos);
    EXPECT_EQ(slurp(root / "res" / "music" / "gun0.ogg"), sound);

    // A deleted output is made again even though its inputs did not change.
    fs::remove(root / "res" / "special.tmx");
    ASSERT_EQ(runCached(), 0) << log;
    EXPECT_TRUE(fs::exists(root / "res" / "special.tmx"));
}

TEST_F(Pipeline, TheCommittedArtIsComplete) {
    if (!SKY_RESOURCES_STRICT) {
        GTEST_SKIP() << "strict resource checks are off";
    }
    EXPECT_EQ(runCached("--strict"), 0) << log;
}

TEST_F(Pipeline, MissingArtIsAWarningExceptUnderStrict) {
    const fs::path silver = root / "src" / "assets" / "art" / "sheets" / "gold" / "silver.png.svg";
    if (!fs::exists(silver)) {
        GTEST_SKIP() << "the coin art is not there yet";
    }
    fs::remove(silver);
    EXPECT_EQ(runCached(), 0) << log;
    EXPECT_NE(log.find("gold.plist: 1 of 2 frames have no art yet (silver.png)"), std::string::npos)
        << log;
    EXPECT_NE(runCached("--strict"), 0) << log;
}

TEST_F(Pipeline, BrokenSourcesAreReportedByName) {
    // A drawing that does not parse is left out with a warning: one bad frame must not stop
    // everybody's build.
    const fs::path frame = root / "src" / "assets" / "art" / "sheets" / "gold" / "gold.png.svg";
    fs::create_directories(frame.parent_path());
    spit(frame, "this is not a drawing");
    EXPECT_EQ(runCached(), 0) << log;
    EXPECT_NE(log.find("gold.png.svg"), std::string::npos) << log;
    EXPECT_NE(runCached("--strict"), 0);

    // A recipe with a typo is an error.
    const fs::path recipe = root / "src" / "assets" / "particles" / "anniu.txt";
    spit(recipe, slurp(recipe) + "sped 10\n");
    EXPECT_NE(runCached(), 0);
    EXPECT_NE(log.find("anniu.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("unknown key sped"), std::string::npos) << log;

    // A drawing that would replace a generated file is refused before anything is written.
    const fs::path images = root / "src" / "assets" / "art" / "images";
    fs::copy_file(images / "ParticleSystem" / "tu1.png.svg", images / "showNumber.png.svg");
    EXPECT_NE(runCached(), 0);
    EXPECT_NE(log.find("would overwrite showNumber.png"), std::string::npos) << log;
    fs::remove(images / "showNumber.png.svg");

    const fs::path sound = root / "src" / "assets" / "sounds" / "music" / "jsq.txt";
    spit(sound, "voice wave=kazoo\n");
    EXPECT_NE(runCached(), 0);
    EXPECT_NE(log.find("unknown wave kazoo"), std::string::npos) << log;
}

TEST_F(Pipeline, ContactSheetShowsEverything) {
    const fs::path pages = root / "gallery";
    ASSERT_EQ(run("--gallery \"" + pages.string() + "\"", resDir()), 0) << log;
    Image first;
    ASSERT_TRUE(loadImage(pages / "page1.png", first));
    EXPECT_EQ(first.width, 1600);
    EXPECT_EQ(first.height, 1100);
    // 675 frames, the pictures, the atlases, the effects and the map take a dozen pages or more.
    int count = 0;
    for (const auto& entry : fs::directory_iterator(pages)) {
        count += entry.path().extension() == ".png" ? 1 : 0;
    }
    EXPECT_GE(count, 12);
}

}  // namespace
}  // namespace skytest
