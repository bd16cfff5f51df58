// The property-list reader under sheets and particle files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "data/Base64.h"
#include "data/Plist.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"

namespace kite {
namespace {

// Checks the property-list parser, the file loading on top of it, and the base64 and inflate
// helpers that unpack embedded data. One sample document serves the value, fallback and file
// tests: it is parsed from memory or written to a temporary directory and found again through the
// resource roots. Failing input is checked from two sides, by the false result and by the captured
// log, which has to name the file.
constexpr const char* kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>a.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{30,40}}</string>
            <key>rotated</key><true/>
        </dict>
    </dict>
    <key>list</key>
    <array><integer>7</integer><real>-2.5</real><false/><string>x</string></array>
    <key>maxParticles</key><integer>120</integer>
    <key>speed</key><real>3.75</real>
    <key>numeric</key><string>12.5</string>
    <key>blob</key><data>aGVs
    bG8=</data>
    <key>empty</key><string></string>
</dict>
</plist>)";

TEST(Plist, ReadsEveryValueType) {
    PlistValue root;
    ASSERT_TRUE(parsePlist(kSample, root));
    ASSERT_TRUE(root.isDict());
    const PlistValue& frame = root["frames"]["a.png"];
    EXPECT_EQ(frame.getString("frame"), "{{2,4},{30,40}}");
    EXPECT_TRUE(frame.getBool("rotated"));

    const auto& list = root["list"].array();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].type(), PlistValue::Type::Integer);
    EXPECT_EQ(list[0].asInt(), 7);
    EXPECT_FLOAT_EQ(list[1].asFloat(), -2.5f);
    EXPECT_EQ(list[2].type(), PlistValue::Type::Bool);
    EXPECT_FALSE(list[2].asBool());
    EXPECT_EQ(list[3].asString(), "x");

    EXPECT_EQ(root.getInt("maxParticles"), 120);
    EXPECT_FLOAT_EQ(root.getFloat("speed"), 3.75f);
    // Numbers stored as strings still read as numbers.
    EXPECT_FLOAT_EQ(root.getFloat("numeric"), 12.5f);
    // Reading a real as an integer cuts off the fraction: 3.75 gives 3, not 4.
    EXPECT_EQ(root.getInt("speed"), 3);

    const auto& blob = root["blob"].asData();
    // The base64 text is split by a line break and indentation in the sample, so the decoder has
    // to skip white space inside it.
    EXPECT_EQ(std::string(blob.begin(), blob.end()), "hello");
    EXPECT_TRUE(root.has("empty"));
    // A fallback stands in for a missing key only. An empty string that is present comes back as
    // it is.
    EXPECT_EQ(root.getString("empty", "fallback"), "");
}

TEST(Plist, MissingKeysGiveFallbacks) {
    PlistValue root;
    ASSERT_TRUE(parsePlist(kSample, root));
    EXPECT_EQ(root.find("nothing"), nullptr);
    // Indexing a missing key gives a null value that can itself be indexed, so a chain of lookups
    // needs no check at each level; find is the call that returns a null pointer.
    EXPECT_TRUE(root["nothing"]["deeper"].isNull());
    EXPECT_EQ(root.getInt("nothing", -1), -1);
    EXPECT_FLOAT_EQ(root.getFloat("nothing", 2.0f), 2.0f);
    // Asking for the wrong container kind gives an empty one rather than an error, so a loop over
    // it simply does nothing.
    EXPECT_TRUE(root["list"].dict().empty());
    EXPECT_TRUE(root["frames"].array().empty());
}

TEST(Plist, BadInputFailsWithOneLogLineAndKeepsTheOutput) {
    struct Case {
        const char* name;
        const char* xml;
    };
    // The cases break at different levels: the XML itself, the pairing of keys and values, the
    // element names, the content of a value, and a document with no value at all.
    const Case cases[] = {
        {"not xml", "<plist><dict>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><color/></dict></plist>"},
        {"bad base64", "<plist><data>!!!</data></plist>"},
        {"empty", "<plist></plist>"},
    };
    for (const Case& c : cases) {
        std::string captured;
        setLogCapture(&captured);
        // The output starts with a known value, so a parser that wrote a partial result before
        // failing would be noticed.
        PlistValue out = PlistValue::makeString("kept");
        EXPECT_FALSE(parsePlist(c.xml, out, "case.plist")) << c.name;
        setLogCapture(nullptr);
        EXPECT_EQ(out.asString(), "kept") << c.name;
        EXPECT_NE(captured.find("case.plist"), std::string::npos) << c.name;
    }
}

TEST(Plist, LoadsFilesThroughTheResourceRoots) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("kite_plist_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir / "sub" / "sheet.plist") << kSample;

    FileUtils* files = FileUtils::getInstance();
    // This is a copy, so it keeps the old paths while the root changes below.
    auto saved = files->getSearchPaths();
    files->setResourceRoot(dir.string());
    PlistValue root;
    EXPECT_TRUE(loadPlistFile("sub/sheet.plist", root));
    EXPECT_EQ(root.getInt("maxParticles"), 120);
    std::string captured;
    setLogCapture(&captured);
    EXPECT_FALSE(loadPlistFile("sub/missing.plist", root));
    setLogCapture(nullptr);
    EXPECT_NE(captured.find("missing.plist"), std::string::npos);

    files->setResourceRoot("");
    // The FileUtils instance is shared with the other tests of the process, so the saved paths are
    // added back in their old order.
    for (size_t i = 0; i < saved.size(); ++i) {
        files->addSearchPath(saved[i]);
    }
    fs::remove_all(dir);
}

TEST(Base64, RoundTripsAndInflatesGzip) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 1000; ++i) {
        // The cast wraps the values at 256: 36 * 7 = 252 is followed by 259 - 256 = 3.
        bytes.push_back(static_cast<uint8_t>(i * 7));
    }
    // Base64 works in groups of three bytes. These sizes leave remainders of 0, 1 and 2, so every
    // form of padding occurs, along with empty input.
    for (size_t n : {0u, 1u, 2u, 3u, 1000u}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + n);
        std::vector<uint8_t> back;
        ASSERT_TRUE(decodeBase64(encodeBase64(part), back));
        EXPECT_EQ(back, part) << n;
    }

    // gzip-wrap the bytes the way particle editors embed their images.
    z_stream z{};
    // In zlib, 15 asks for the largest window and the added 16 for a gzip header and trailer
    // instead of the zlib ones.
    ASSERT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    // The buffer is well above the 1000 input bytes, so a single deflate call can finish the
    // stream even if nothing compresses. It is then cut to the bytes written.
    std::vector<uint8_t> packed(2048);
    z.next_in = bytes.data();
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);

    std::vector<uint8_t> unpacked;
    ASSERT_TRUE(inflateBytes(packed, unpacked));
    EXPECT_EQ(unpacked, bytes);
    // Half a stream inflates without error up to the cut but never reaches its end marker, and
    // that must count as failure.
    std::vector<uint8_t> truncated(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_FALSE(inflateBytes(truncated, unpacked));
    // These four bytes begin neither a gzip nor a zlib stream, so they fail at the header.
    EXPECT_FALSE(inflateBytes({1, 2, 3, 4}, unpacked));
}

}  // namespace
}  // namespace kite
