// The text table: look-ups by key in "xml/text.xml" and what a missing or broken file does.
#include "AppFixture.h"
#include "core/ConfigMgr.h"

namespace {

// Keeps a test's table at the place ConfigMgr looks in. A test has to write it before its first
// look-up, because the table stays as it was first read.
class TextTable : public apptest::AppTest {
protected:
    void writeTable(const std::string& xml) { apptest::writeFile(m_res / "xml" / "text.xml", xml); }
};

TEST_F(TextTable, LooksUpDirectChildrenOfTheRoot) {
    writeTable(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<texts>\n"
        "  <sureExitGame>Leave the sky?</sureExitGame>\n"
        "  <twice>first</twice>\n"
        "  <twice>second</twice>\n"
        "  <empty></empty>\n"
        "  <number>42abc</number>\n"
        "  <ratio>2.5x</ratio>\n"
        "  <amp>A &amp; B</amp>\n"
        "  <spaced>  two  spaces  </spaced>\n"
        "  <wide>\xF0\x9F\x98\x80 sky</wide>\n"
        "  <group><inner>deep</inner></group>\n"
        "</texts>\n");
    ConfigMgr* t = ConfigMgr::instance();
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"sureExitGame", "Leave the sky?"},
        {"twice", "first"},
        {"empty", ""},
        {"amp", "A & B"},
        {"spaced", "  two  spaces  "},
        {"wide", "\xF0\x9F\x98\x80 sky"},
        {"inner", ""},         // not a direct child of the root
        {"SureExitGame", ""},  // case matters
        {"missing", ""},
    };
    // The key is streamed into the message, so a failure names its row.
    for (const auto& c : cases)
        EXPECT_STREQ(t->text(c.key), c.text) << c.key;
    // The number is taken from the start of the text and the rest is dropped: "42abc" gives 42 and
    // "2.5x" gives 2.5. An empty or missing text gives 0.
    EXPECT_EQ(t->readInt("number"), 42);
    EXPECT_EQ(t->readInt("empty"), 0);
    EXPECT_EQ(t->readInt("missing"), 0);
    EXPECT_DOUBLE_EQ(t->readFloat("ratio"), 2.5);
    EXPECT_DOUBLE_EQ(t->readFloat("missing"), 0);
    EXPECT_EQ(countInLog("read root node error"), 0);
}

TEST_F(TextTable, TheFileIsReadOnce) {
    writeTable("<t><tips0>old</tips0></t>");
    const char* first = ConfigMgr::instance()->text("tips0");
    writeTable("<t><tips0>new</tips0></t>");
    const char* second = ConfigMgr::instance()->text("tips0");
    EXPECT_STREQ(second, "old");
    // Both sides are const char pointers, so this compares addresses: the second look-up hands out
    // the same stored string as the first.
    EXPECT_EQ(first, second);
    // A new table object (a new process) reads the file again.
    ConfigMgr::destroyInstance();
    EXPECT_STREQ(ConfigMgr::instance()->text("tips0"), "new");
}

TEST_F(TextTable, MissingOrBrokenTableLogsOnceAndGivesEmptyTexts) {
    // The nullptr row stands for no file at all, the last row for a file of zero bytes.
    const char* tables[] = {nullptr, "this is not xml", "<open><never-closed>", ""};
    for (const char* contents : tables) {
        // Without a new object the later rows would be answered from the first row's load and
        // their contents never read.
        ConfigMgr::destroyInstance();
        std::filesystem::remove(m_res / "xml" / "text.xml");
        // Hide the generated table too, so nothing resolves the name.
        useResources(m_res.string());
        kite::FileUtils::getInstance()->setResourceRoot(m_res.string());
        if (contents)
            writeTable(contents);
        // Cleared in each round, so that the count below belongs to this table alone.
        clearLog();
        auto broken = expectErrors("read root node error");
        ConfigMgr* t = ConfigMgr::instance();
        // Ten look-ups follow one failed load, which shows that the failure is remembered and not
        // logged again per call.
        for (int i = 0; i < 5; ++i) {
            EXPECT_STREQ(t->text("tips0"), "");
            EXPECT_EQ(t->readInt("tips0"), 0);
        }
        EXPECT_EQ(countInLog("read root node error"), 1)
            << (contents ? contents : "(missing)") << "\n"
            << m_log;
    }
}

TEST_F(TextTable, TheShippedTableHoldsTheDialogTexts) {
    // No table is written here, so the texts come from the one the fixture's resources already
    // provide.
    ConfigMgr* t = ConfigMgr::instance();
    for (const char* key : {"tips0", "tips1", "tips3", "tips4", "jjcrule", "nettimeout"})
        EXPECT_STRNE(t->text(key), "") << key;
}

TEST(TinyXmlReader, EmptyPathGivesNoDocument) {
    TinyXmlReader reader;
    EXPECT_EQ(reader.open(""), nullptr);
}

}  // namespace
