#pragma once
// The set-up the application-frame tests share: a fresh headless director, a temporary
// writable folder with its own stored settings, the generated resources, and no game
// singletons left over from an earlier test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "WorldReset.h"
#include "kite/kite.h"

namespace apptest {

inline std::filesystem::path makeTempDir(const char* tag) {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int i = 0;; ++i) {
        std::filesystem::path p = base / ("sky-app-" + std::string(tag) + "-" +
                                          std::to_string(::getpid()) + "-" + std::to_string(i));
        if (std::filesystem::create_directory(p))
            return p;
    }
}

inline void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testcommon::resetWorld;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWorld();
        m_dir = makeTempDir("t");
        m_writable = m_dir / "writable";
        m_res = m_dir / "res";
        std::filesystem::create_directories(m_res);
        kite::FileUtils::getInstance()->setWritablePath(m_writable.string());
        kite::UserDefault::setFilePath((m_writable / "settings.txt").string());
        useResources(m_res.string());
        m_null = kite::createNullRenderer();
        kite::Director::getInstance()->setRenderer(m_null.get());
        kite::AudioEngine::setBackendKind("record");
        kite::AudioEngine::getInstance()->clearRecording();
        kite::setLogCapture(&m_log);
    }

    void TearDown() override {
        failOnUnexpectedErrors();
        kite::setLogCapture(nullptr);
        resetWorld();
        kite::Director::getInstance()->setRenderer(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    /// Resource roots: the given folder first, then the generated resources.
    void useResources(const std::string& first) {
        kite::FileUtils::getInstance()->setResourceRoot(first);
        kite::FileUtils::getInstance()->addSearchPath(SKY_TEST_RES_DIR);
    }

    /// A plain 8 x 8 frame registered under the name.
    static void addFrame(const std::string& name, int w = 8, int h = 8) {
        std::string pixels(size_t(w * h * 4), '\xff');
        kite::Texture2D* tex =
            kite::Texture2D::createWithRGBA(w, h, reinterpret_cast<const uint8_t*>(pixels.data()));
        kite::SpriteFrame* frame =
            kite::SpriteFrame::createWithTexture(tex, kite::Rect(0, 0, float(w), float(h)));
        kite::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    /// Steps the director the frames given (60 to the simulated second).
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            kite::Director::getInstance()->mainLoop();
    }
    static void seconds(double s) { step(int(s * 60 + 0.5)); }

    static kite::Scene* running() { return kite::Director::getInstance()->getRunningScene(); }

    /// The first child of the parent that is a T, or null (also for a null parent).
    template <class T>
    static T* childOf(kite::Node* parent) {
        if (!parent)
            return nullptr;
        for (kite::Node* child : parent->getChildren())
            if (auto* found = dynamic_cast<T*>(child))
                return found;
        return nullptr;
    }
    /// Every child of the parent that is a T, in child order (none for a null parent).
    template <class T>
    static std::vector<T*> childrenOf(kite::Node* parent) {
        std::vector<T*> out;
        if (!parent)
            return out;
        for (kite::Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child))
                out.push_back(t);
        return out;
    }
    template <class T>
    static int countOf(kite::Node* parent) {
        return int(childrenOf<T>(parent).size());
    }

    /// Runs a scene holding the node (and makes it the running one).
    static kite::Scene* runScene(kite::Node* child = nullptr) {
        kite::Scene* scene = kite::Scene::create();
        if (child)
            scene->addChild(child);
        kite::Director::getInstance()->runWithScene(scene);
        kite::Director::getInstance()->mainLoop();
        return scene;
    }

    /// Taps at a design point (begin and end).
    static void tap(const kite::Vec2& p) {
        kite::Director* d = kite::Director::getInstance();
        d->injectTouch(int(kite::TouchPhase::Began), 0, p);
        d->injectTouch(int(kite::TouchPhase::Ended), 0, p);
    }

    /// The centre of a node in design space.
    static kite::Vec2 centreOf(const kite::Node* node) {
        const kite::Size s = node->getContentSize();
        return node->convertToWorldSpace(kite::Vec2(s.width / 2, s.height / 2));
    }

    int countInLog(const std::string& needle) const {
        int n = 0;
        for (size_t at = m_log.find(needle); at != std::string::npos;
             at = m_log.find(needle, at + 1))
            ++n;
        return n;
    }

    /// While it lives, error lines that contain its text are expected; it fails the test when
    /// none came. Any other error line fails the test at its end (or at clearLog).
    class ExpectedErrors {
    public:
        ExpectedErrors(AppTest& test, std::string text) : m_test(test) {
            m_test.m_expected.push_back({std::move(text), m_test.m_log.size(), std::string::npos});
            m_index = m_test.m_expected.size() - 1;
        }
        ~ExpectedErrors() {
            Expectation& e = m_test.m_expected[m_index];
            e.end = m_test.m_log.size();
            EXPECT_TRUE(e.seen || m_test.anyErrorLine(e))
                << "no error line with \"" << e.text << "\" was logged:\n"
                << m_test.m_log;
        }
        ExpectedErrors(const ExpectedErrors&) = delete;
        ExpectedErrors& operator=(const ExpectedErrors&) = delete;

    private:
        AppTest& m_test;
        size_t m_index;
    };

    /// `auto expected = expectErrors("is corrupt");` before the step that must log it.
    [[nodiscard]] ExpectedErrors expectErrors(std::string text) {
        return ExpectedErrors(*this, std::move(text));
    }

    /// Checks the error lines so far, then forgets the log (for counting what comes next).
    void clearLog() {
        failOnUnexpectedErrors();
        m_log.clear();
        m_checked = 0;
        // What lives goes on covering the new log; what ended covers nothing any more.
        for (Expectation& e : m_expected) {
            e.begin = 0;
            if (e.end != std::string::npos)
                e.end = 0;
        }
    }

    std::filesystem::path m_dir, m_writable, m_res;
    std::unique_ptr<kite::Renderer> m_null;
    std::string m_log;

private:
    struct Expectation {
        std::string text;
        size_t begin, end;  ///< the part of the log it covers; end is npos while it lives
        bool seen = false;  ///< a line it covers was checked (and maybe cleared) already
    };

    /// Calls `line(at, text)` for each error line of the log from `from` on.
    template <class F>
    void forEachErrorLine(size_t from, F line) const {
        static const std::string kError = "[error] ";
        for (size_t at = from; at < m_log.size();) {
            const size_t next = m_log.find('\n', at);
            const size_t stop = next == std::string::npos ? m_log.size() : next;
            if (m_log.compare(at, kError.size(), kError) == 0)
                line(at, std::string_view(m_log).substr(at, stop - at));
            at = stop + 1;
        }
    }

    bool covers(const Expectation& e, size_t at, std::string_view line) const {
        return at >= e.begin && at < e.end && line.find(e.text) != std::string_view::npos;
    }

    bool anyErrorLine(const Expectation& e) const {
        bool found = false;
        forEachErrorLine(e.begin, [&](size_t at, std::string_view line) {
            found = found || covers(e, at, line);
        });
        return found;
    }

    /// Every error line no expectation covers fails the test: a fault that only logs would
    /// otherwise pass unseen.
    void failOnUnexpectedErrors() {
        forEachErrorLine(m_checked, [&](size_t at, std::string_view line) {
            bool expected = false;
            for (Expectation& e : m_expected) {
                if (covers(e, at, line))
                    expected = e.seen = true;
            }
            if (!expected)
                ADD_FAILURE() << "unexpected error in the log: " << line;
        });
        m_checked = m_log.size();
    }

    std::vector<Expectation> m_expected;
    size_t m_checked = 0;  ///< the log before this offset has been checked
};

/// Counts the posts of one notification.
class Counter : public kite::Ref {
public:
    explicit Counter(const std::string& name) : m_name(name) {
        kite::NotificationCenter::getInstance()->addObserver(this, kite::sel(&Counter::hit), name);
    }
    ~Counter() override { kite::NotificationCenter::getInstance()->removeObserver(this, m_name); }
    void hit(kite::Ref*) { ++count; }
    int count = 0;

private:
    std::string m_name;
};

}  // namespace apptest
