// xml/text.xml: every key, once, in valid UTF-8, with the spacing glued texts need.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>
#include <map>
#include <sstream>

#include "ResourceFiles.h"
#include "TestInventory.h"

namespace skytest {
namespace {

// Steps from lead byte to lead byte and checks that each is followed by the right number of
// continuation bytes. Empty text passes.
bool validUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xE4 >> 4 is 14, so three bytes. A stray
        // continuation byte such as 0x80 matches no case and gets 0.
        const size_t length = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        // Comes before the inner loop so that a sequence cut off at the end of the text is refused
        // and not read past the end.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// GoogleTest builds a new fixture for every test, so entries that operator[] adds to the maps do
// not reach another test.
class TextTable : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(resDir() / "xml" / "text.xml", std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        raw = buffer.str();
        // A file that cannot be opened also ends up here as empty text. A fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_FALSE(raw.empty());
        // The game parses with entities processed and whitespace kept.
        ASSERT_EQ(doc.Parse(raw.c_str(), raw.size()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
        const auto* root = doc.FirstChildElement();
        ASSERT_NE(root, nullptr);
        for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            ++counts[e->Name()];
            const auto* first = e->FirstChild();
            // emplace keeps the first text of a repeated key; the repeat itself shows up in
            // counts. An element without children gives an empty text.
            texts.emplace(e->Name(), first && first->ToText() ? first->Value() : "");
        }
    }
    std::string raw;
    tinyxml2::XMLDocument doc{true, tinyxml2::PRESERVE_WHITESPACE};
    std::map<std::string, int> counts;
    std::map<std::string, std::string> texts;
};

TEST_F(TextTable, HoldsEveryKeyOnceInValidUtf8) {
    EXPECT_TRUE(validUtf8(raw));
    EXPECT_EQ(kTextKeys.size(), 138u);
    for (const char* key : kTextKeys) {
        // A missing key reads as 0 and a repeated one as 2 or more, so one comparison catches
        // both.
        EXPECT_EQ(counts[key], 1) << key;
    }
    // Only the two deliberately empty keys have no text.
    for (const auto& [key, text] : texts) {
        if (key != "degnji" && key != "huodongcontent") {
            EXPECT_FALSE(text.empty()) << key;
        }
    }
}

TEST_F(TextTable, GluedTextsCarryTheirSpaces) {
    // Texts printed straight after a number start with a space; prefixes end with one.
    for (const char* key :
         {"actorname0", "actorname1", "actorname2", "actorname3", "huafeidian", "gold", "hfd", "zs",
          "getscoreSucc", "getchargeSucc", "getDiamond", "taskPrize", "chouhuafeidian"}) {
        // Must stop the test here, since front() on an empty string is undefined.
        ASSERT_FALSE(texts[key].empty()) << key;
        EXPECT_EQ(texts[key].front(), ' ') << key;
    }
    for (const char* key : {"version", "zuigao", "huodongtitle", "huodongtime", "youhave"}) {
        ASSERT_FALSE(texts[key].empty()) << key;
        EXPECT_EQ(texts[key].back(), ' ') << key;
    }
    // The arena rules are shown as several lines.
    EXPECT_GE(std::count(texts["jjcrule"].begin(), texts["jjcrule"].end(), '\n'), 4);
}

TEST_F(TextTable, TextsFitTheirLabels) {
    const std::map<std::string, size_t> limits{{"lucky", 22},      {"skilldis", 30},
                                               {"petdis", 20},     {"itembuycell", 28},
                                               {"wenxinTips", 45}, {"howtogethuafeidian", 40}};
    for (const auto& [key, text] : texts) {
        for (const auto& [prefix, limit] : limits) {
            // rfind with position 0 can match only at the start, so this asks whether the key
            // begins with the prefix.
            if (key.rfind(prefix, 0) == 0) {
                // The limit counts bytes, so a character of three UTF-8 bytes uses three of them.
                EXPECT_LE(text.size(), limit) << key << ": " << text;
            }
        }
    }
}

}  // namespace
}  // namespace skytest
