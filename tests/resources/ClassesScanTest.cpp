// Every picture, sheet, sound and map the game code names must be in the resource folder, so
// that no later change can ask for art that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "ResourceFiles.h"
#include "TestInventory.h"

namespace skytest {
namespace {

struct Literal {
    std::string text;
    bool glued;  // follows a '+': the tail of a name built in code ("actor" + n + "bullet.png")
};

// The string literals of a C++ source, skipping comments and character literals.
std::vector<Literal> stringLiterals(const std::string& code) {
    std::vector<Literal> literals;
    size_t i = 0;
    while (i < code.size()) {
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) {
                break;
            }
            i += 2;
        } else if (code[i] == '\'' || code[i] == '"') {
            size_t before = i;
            while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) {
                --before;
            }
            const bool glued = before > 0 && code[before - 1] == '+';
            const char quote = code[i++];
            std::string text;
            while (i < code.size() && code[i] != quote && code[i] != '\n') {
                if (code[i] == '\\' && i + 1 < code.size()) {
                    text += code[i + 1];
                    i += 2;
                } else {
                    text += code[i++];
                }
            }
            ++i;
            if (quote == '"') {
                literals.push_back({text, glued});
            }
        } else {
            ++i;
        }
    }
    return literals;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> rangeValues(std::string_view range) {
    std::vector<std::string> values;
    const size_t dots = range.find("..");
    if (dots != std::string_view::npos) {
        const int from = std::stoi(std::string(range.substr(0, dots)));
        const int to = std::stoi(std::string(range.substr(dots + 2)));
        for (int v = from; v <= to; ++v) {
            values.push_back(std::to_string(v));
        }
        return values;
    }
    std::stringstream list{std::string(range)};
    for (std::string value; std::getline(list, value, ',');) {
        values.push_back(value);
    }
    return values;
}

// How a literal lines up with a table pattern: per "%d" of the literal, the range it takes.
// The literal may fix some numbers the pattern leaves open ("actor_actor%d_stand0.png" is a
// case of "actor_actor%d_stand%d.png").
bool matchPattern(const std::string& literal, const NamePattern& pattern,
                  std::vector<std::string_view>& ranges) {
    std::string expression;
    for (size_t i = 0; i < pattern.pattern.size(); ++i) {
        if (pattern.pattern.compare(i, 2, "%d") == 0) {
            expression += "(%d|[0-9]+)";
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(pattern.pattern[i])) ||
                   pattern.pattern[i] == '_') {
            expression += pattern.pattern[i];
        } else {
            expression += std::string("\\") + pattern.pattern[i];
        }
    }
    std::smatch match;
    if (!std::regex_match(literal, match, std::regex(expression))) {
        return false;
    }
    ranges.clear();
    for (size_t group = 1; group < match.size(); ++group) {
        if (match[group].str() == "%d") {
            ranges.push_back(pattern.ranges.at(group - 1));
        }
    }
    return true;
}

// The names a literal stands for; false when it has a "%d" no table row explains.
bool expand(const std::string& literal, std::vector<std::string>& names) {
    if (literal.find('%') == std::string::npos) {
        names.push_back(literal);
        return true;
    }
    std::vector<std::string_view> ranges;
    const auto row =
        std::find_if(kNamePatterns.begin(), kNamePatterns.end(),
                     [&](const NamePattern& p) { return matchPattern(literal, p, ranges); });
    if (row == kNamePatterns.end()) {
        return false;
    }
    std::vector<std::string> partial{""};
    std::string rest = literal;
    for (std::string_view range : ranges) {
        const size_t at = rest.find("%d");
        std::vector<std::string> next;
        for (const std::string& head : partial) {
            for (const std::string& value : rangeValues(range)) {
                next.push_back(head + rest.substr(0, at) + value);
            }
        }
        partial = next;
        rest = rest.substr(at + 2);
    }
    for (const std::string& head : partial) {
        names.push_back(head + rest);
    }
    return true;
}

bool shipped(const std::string& name) {
    if (endsWith(name, ".mp3")) {
        // The audio layer finds a sound by its stem; we ship Ogg Vorbis.
        return fs::exists(resDir() / (name.substr(0, name.size() - 4) + ".ogg"));
    }
    if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
        if (allFrames().count(name)) {
            return true;
        }
    }
    return fs::exists(resDir() / name);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream code;
    code << in.rdbuf();
    return code.str();
}

TEST(GameCode, EveryResourceItNamesIsShipped) {
    const fs::path classes = sourceDir() / "Classes";
    if (!fs::is_directory(classes)) {
        GTEST_SKIP() << "no game code yet";
    }
    const std::vector<std::string> kinds{".png", ".jpg", ".plist", ".mp3", ".tmx"};
    std::set<std::string> checked;
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        for (const auto& [literal, glued] : stringLiterals(readFile(entry.path()))) {
            const bool resource =
                std::any_of(kinds.begin(), kinds.end(),
                            [&](const std::string& k) { return endsWith(literal, k); });
            // A bare extension or a tail such as "_stand0.png" is glued onto a name made
            // elsewhere; "%s" names are made at run time. Neither can be checked here.
            const bool fragment = glued || literal.size() <= 5 || literal[0] == '_' ||
                                  literal[0] == '.' || literal[0] == '-' ||
                                  literal.find("%s") != std::string::npos;
            if (!resource || fragment) {
                continue;
            }
            std::vector<std::string> names;
            EXPECT_TRUE(expand(literal, names))
                << entry.path().filename() << ": no known range for \"" << literal << "\"";
            for (const std::string& name : names) {
                if (!checked.insert(name).second ||
                    std::find(kNamedButUnused.begin(), kNamedButUnused.end(), name) !=
                        kNamedButUnused.end()) {
                    continue;
                }
                EXPECT_TRUE(shipped(name)) << entry.path().filename() << " names \"" << name
                                           << "\", which the resource folder lacks";
            }
        }
    }
}

// A notification name written out as a literal a second time can drift from the one its
// observer uses; the game, its hosts and their tests name them only through core/Notifications.h.
TEST(GameCode, NamesNotificationsOnlyThroughTheirHeader) {
    const fs::path header = sourceDir() / "Classes" / "core" / "Notifications.h";
    ASSERT_TRUE(fs::exists(header));
    std::set<std::string> names;
    for (const Literal& literal : stringLiterals(readFile(header))) {
        EXPECT_TRUE(names.insert(literal.text).second)
            << "\"" << literal.text << "\" stands twice in Notifications.h";
    }
    ASSERT_FALSE(names.empty());
    for (const char* dir : {"Classes", "host", "tests/game", "tests/net", "tests/jni", "bench"}) {
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir() / dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inl") ||
                fs::equivalent(entry.path(), header)) {
                continue;
            }
            for (const Literal& literal : stringLiterals(readFile(entry.path()))) {
                EXPECT_EQ(names.count(literal.text), 0u)
                    << entry.path().lexically_relative(sourceDir()) << " spells out \""
                    << literal.text << "\" instead of naming its notify:: constant";
            }
        }
    }
}

TEST(GameCode, LiteralScannerSkipsCommentsAndExpandsRanges) {
    const auto literals = stringLiterals(
        "// \"commented.png\"\nauto a = \"pig%d.png\"; char q = '\"'; /* \"x.png\" */ "
        "f(\"a\\\"b\");");
    ASSERT_EQ(literals.size(), 2u);
    EXPECT_EQ(literals[0].text, "pig%d.png");
    EXPECT_EQ(literals[1].text, "a\"b");
    const auto tail = stringLiterals("auto n = \"actor\" + a + \"bullet.png\";");
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_FALSE(tail[0].glued);
    EXPECT_TRUE(tail[1].glued);
    std::vector<std::string> names;
    ASSERT_TRUE(expand("actor_actor%d_stand%d.png", names));
    EXPECT_EQ(names.size(), 48u);
    EXPECT_EQ(names.front(), "actor_actor0_stand0.png");
    EXPECT_EQ(names.back(), "actor_actor3_stand11.png");
    names.clear();
    ASSERT_TRUE(expand("actor_actor%d_stand0.png", names));
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(names.back(), "actor_actor3_stand0.png");
    names.clear();
    EXPECT_FALSE(expand("unknown%d.png", names));
}

}  // namespace
}  // namespace skytest
