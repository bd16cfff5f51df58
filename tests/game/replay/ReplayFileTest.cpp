// The replay file as untrusted input: what a recorder writes reads back the same, and every
// kind of damage (another version or build, a cut, a touch off the screen, steps past the
// end, a server reply or host hand-in of no known kind or too large, trailing bytes, a file
// too large) is refused with a line about it and no run.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "replay/Replay.h"

namespace {

// A file that decode() accepts, with each kind of record filled in. The damage cases change one
// thing in it, so the values here must stay valid or those cases would be refused for another
// reason.
replay::File sampleFile() {
    replay::File f;
    f.build = replay::buildIdentity();
    replay::Run run;
    run.start.clockEpoch = 1767225600;
    // Has more digits than a float can hold, so storing it in less than a double would show.
    run.start.clockElapsed = 12.345678901234;
    run.start.actor = 2;
    run.start.pet = 11;
    run.start.airship = 20;
    run.start.lucky = 601;
    run.start.forcedBoss = 3;
    // The second value is read back as buy and the last one as number.
    run.start.items[30] = {4, true, 1, 2};
    run.start.online = true;
    run.start.bossCharge = 5;
    run.start.pending = {7, 16};
    // The first two replies share step 5: steps may repeat among replies but never go back.
    run.replies.push_back({5, 15, true, R"({"ret":77,"useItemsID":10})"});
    run.replies.push_back({5, 7, false, "Failed to connect to 127.0.0.1"});
    run.replies.push_back({100, 16, true, R"({"ret":0,"get_charge":2})"});
    run.handIns.push_back({70, replay::HandIn::Kind::AddGems, 20, true});
    run.handIns.push_back({71, replay::HandIn::Kind::SetGems, 0, false});
    run.inputs.push_back({0, replay::Input::Kind::TouchBegan, 3, 100.25f, 200.5f});
    run.inputs.push_back({0, replay::Input::Kind::TouchEnded, 3, 100.25f, 200.5f});
    run.inputs.push_back({61, replay::Input::Kind::Back, 0, 0, 0});
    run.inputs.push_back({90, replay::Input::Kind::Background, 0, 0, 0});
    // The far corner of the screen still counts as inside; one point more, as in the 481 of a
    // damage case, is refused.
    run.inputs.push_back({95, replay::Input::Kind::TouchBegan, 0, 854, 480});
    // Checksum steps must rise strictly, unlike those of inputs and replies. The values are free,
    // 0 included.
    run.checksums = {{0, 0xDEADBEEF}, {60, 7}, {120, 0}};
    // The first value is the length in steps. No record may lie past it, so 130 leaves room for
    // the checksum at 120 while a record at 131 is refused.
    run.end = {130, 4200, 900, 31, 17};
    f.runs.push_back(run);
    // A second, equal run shows that reading goes on at the right byte after the first one.
    f.runs.push_back(run);
    return f;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const replay::File f = sampleFile();
    replay::File back;
    std::string error;
    ASSERT_TRUE(replay::decode(replay::encode(f), back, error)) << error;
    ASSERT_EQ(back.runs.size(), 2u);
    // Looks at the second run, which comes out right only if the first was read to its exact end.
    const replay::Run& r = back.runs[1];
    EXPECT_EQ(r.start.clockEpoch, 1767225600);
    EXPECT_EQ(r.start.clockElapsed, 12.345678901234);  // bit for bit
    EXPECT_EQ(r.start.actor, 2);
    EXPECT_EQ(r.start.forcedBoss, 3);
    EXPECT_EQ(r.start.items[30].number, 2);
    EXPECT_TRUE(r.start.items[30].buy);
    ASSERT_EQ(r.inputs.size(), 5u);
    EXPECT_EQ(r.inputs[2].step, 61u);
    EXPECT_EQ(r.inputs[2].kind, replay::Input::Kind::Back);
    EXPECT_EQ(r.inputs[0].x, 100.25f);
    EXPECT_EQ(r.inputs[0].id, 3);
    EXPECT_TRUE(r.start.online);
    EXPECT_FALSE(r.start.arena);
    EXPECT_EQ(r.start.bossCharge, 5);
    EXPECT_EQ(r.start.pending, (std::vector<uint8_t>{7, 16}));
    ASSERT_EQ(r.replies.size(), 3u);
    EXPECT_EQ(r.replies[0].step, 5u);
    EXPECT_EQ(r.replies[0].kind, 15);
    EXPECT_TRUE(r.replies[0].transferred);
    EXPECT_EQ(r.replies[0].body, R"({"ret":77,"useItemsID":10})");
    EXPECT_EQ(r.replies[1].step, 5u);
    EXPECT_FALSE(r.replies[1].transferred);
    EXPECT_EQ(r.replies[2].step, 100u);
    EXPECT_EQ(r.replies[2].body, f.runs[1].replies[2].body);
    ASSERT_EQ(r.handIns.size(), 2u);
    EXPECT_EQ(r.handIns[0].kind, replay::HandIn::Kind::AddGems);
    EXPECT_EQ(r.handIns[0].count, 20);
    EXPECT_TRUE(r.handIns[0].inPurchase);
    EXPECT_EQ(r.handIns[1].kind, replay::HandIn::Kind::SetGems);
    EXPECT_FALSE(r.handIns[1].inPurchase);
    EXPECT_EQ(r.checksums[0].value, 0xDEADBEEFu);
    EXPECT_EQ(r.checksums[2].step, 120u);
    EXPECT_TRUE(r.end == f.runs[1].end);
    // Encoding again compares all that is written, including fields not checked one by one above.
    EXPECT_EQ(replay::encode(back), replay::encode(f));
}

TEST(ReplayFileTest, ABodyLikeTheLastOfItsKindTakesOnlyWhatDiffersAndReadsBackWhole) {
    replay::File f = sampleFile();
    // Only the number in the middle varies, so two such bodies share both a long start and a long
    // end.
    const auto poll = [](int remain) {
        return R"({"ret":90,"userInfo":{"diamond":0,"remain":)" + std::to_string(remain) +
               R"(,"ugold":100,"id":"pilot21"}})";
    };
    // Adds 47 replies, at steps 6 to 98. They go in before the last reply, which is at step 100,
    // to keep the steps in order.
    for (uint32_t s = 6; s < 100; s += 2)
        f.runs[0].replies.insert(f.runs[0].replies.end() - 1, {s, 7, true, poll(int(s) * 77)});
    const size_t before = replay::encode(f).size();
    // The last body of kind 7 holds 98 * 77 = 7546. Against 123456 the two share the final 6 and
    // all the text around the number, so only 12345 is new.
    f.runs[0].replies.insert(f.runs[0].replies.end() - 1, {99, 7, true, poll(123456)});
    // The step, kind, flag, the two shared lengths and a few digits.
    EXPECT_LT(replay::encode(f).size(), before + 12);
    // After a long body comes one of two characters, then a long one again. The shared start and
    // end must not overlap or reach past the shorter of the two bodies, here one brace at each
    // end.
    f.runs[0].replies.insert(f.runs[0].replies.end() - 1, {99, 7, true, "{}"});  // shorter
    f.runs[0].replies.insert(f.runs[0].replies.end() - 1, {99, 7, true, poll(1) + poll(2)});
    replay::File back;
    std::string error;
    ASSERT_TRUE(replay::decode(replay::encode(f), back, error)) << error;
    // Has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(back.runs[0].replies.size(), f.runs[0].replies.size());
    for (size_t i = 0; i < f.runs[0].replies.size(); ++i)
        EXPECT_EQ(back.runs[0].replies[i].body, f.runs[0].replies[i].body) << i;
}

TEST(ReplayFileTest, ATenMinuteRunOfABusyPlayerStaysUnder64KiB) {
    // Four taps a second for ten minutes, each a touch down and up, and a checksum a second.
    replay::File f;
    f.build = replay::buildIdentity();
    replay::Run run;
    run.start.pet = 10;
    run.start.airship = 20;
    // Ten minutes at 60 steps a second are 36000 steps. A tap every 15 steps makes 2400 taps and
    // 4800 inputs, which leaves less than 14 bytes for each input within 64 KiB.
    const uint32_t steps = 10 * 60 * 60;
    for (uint32_t s = 0; s < steps; s += 15) {
        // The coordinates have fractions, so they aren't cheap to store, and they stay on the
        // screen: x below 796 and y below 453.
        const float x = 400.123f + float(s % 400), y = 17.77f + float(s % 450);
        run.inputs.push_back({s, replay::Input::Kind::TouchBegan, int(s % 8), x, y});
        run.inputs.push_back({s, replay::Input::Kind::TouchEnded, int(s % 8), x, y});
    }
    for (uint32_t s = 0; s < steps; s += replay::kChecksumSteps)
        run.checksums.push_back({s, s * 2654435761u});
    run.end.steps = steps;
    f.runs.push_back(run);
    EXPECT_LT(replay::encode(f).size(), 64u * 1024);
}

/// The sample with one change made to its bytes.
struct Damage {
    // Also becomes part of the test's name, so names must still differ once their spaces are
    // turned into underscores.
    const char* name;
    // A plain function pointer, so the entries can be lambdas without captures and the bytes are
    // built only when the case runs.
    std::string (*make)();
    const char* expected;  // part of the error line
};

// Damages the first of the two runs and writes the file. encode() puts the bad value down as it
// is, so the refusal has to come from decode().
std::string withRun(void (*change)(replay::Run&)) {
    replay::File f = sampleFile();
    change(f.runs[0]);
    return replay::encode(f);
}

const Damage kDamages[] = {
    {"not a replay", [] { return std::string("GIF89a and then some"); }, "not a replay"},
    {"empty", [] { return std::string(); }, "not a replay"},
    {"another version",
     [] {
         std::string b = replay::encode(sampleFile());
         // Byte 4 holds the format version. It alone is changed, and the error has to name the
         // version although the rest of the file is intact.
         b[4] = char(replay::kFormatVersion + 1);
         return b;
     },
     "format version"},
    {"a file of the first version",
     [] {
         std::string b = replay::encode(sampleFile());
         b[4] = char(1);
         return b;
     },
     "a replay of format version 1"},
    {"a file of the version before",
     [] {
         std::string b = replay::encode(sampleFile());
         // The expected text spells out versions 2 and 3, so it has to be changed together with
         // kFormatVersion.
         b[4] = char(replay::kFormatVersion - 1);
         return b;
     },
     "a replay of format version 2; this build reads 3"},
    {"another build",
     [] {
         replay::File f = sampleFile();
         // The format is the current one, but a run can be replayed only by the build that
         // recorded it, so another identity is enough for a refusal.
         f.build = "0.0.1+0123456789abcdef";
         return replay::encode(f);
     },
     "a replay of build 0.0.1+0123456789abcdef"},
    {"no run",
     [] {
         replay::File f = sampleFile();
         f.runs.clear();
         return replay::encode(f);
     },
     "no run"},
    {"truncated",
     [] {
         const std::string b = replay::encode(sampleFile());
         // Three bytes are missing at the very end, in the second run; the first run is complete
         // and still must not be handed out.
         return b.substr(0, b.size() - 3);
     },
     "truncated"},
    {"trailing bytes", [] { return replay::encode(sampleFile()) + "x"; }, "after the last run"},
    {"oversized", [] { return replay::encode(sampleFile()) + std::string(600 * 1024, '\0'); },
     "more than"},
    {"touch left of the screen",
     [] { return withRun([](replay::Run& r) { r.inputs[0].x = -0.5f; }); }, "outside the screen"},
    {"touch above the screen", [] { return withRun([](replay::Run& r) { r.inputs[1].y = 481; }); },
     "outside the screen"},
    {"touch not a number",
     [] { return withRun([](replay::Run& r) { r.inputs[0].x = std::nanf(""); }); },
     "outside the screen"},
    {"input steps out of order",
     [] { return withRun([](replay::Run& r) { r.inputs[3].step = 10; }); }, "an input's step"},
    {"input past the end",
     [] { return withRun([](replay::Run& r) { r.inputs.back().step = 131; }); },
     "past the run's end"},
    {"checksum past the end",
     [] { return withRun([](replay::Run& r) { r.checksums.back().step = 200; }); },
     "past the run's end"},
    {"two checksums at one step",
     [] { return withRun([](replay::Run& r) { r.checksums[2].step = 60; }); }, "one step"},
    {"unknown actor", [] { return withRun([](replay::Run& r) { r.start.actor = 9; }); }, "actor"},
    {"unknown boss", [] { return withRun([](replay::Run& r) { r.start.forcedBoss = 5; }); },
     "boss"},
    {"boss points below zero",
     [] { return withRun([](replay::Run& r) { r.start.bossCharge = -1; }); }, "boss points"},
    {"request on its way of no known kind",
     [] { return withRun([](replay::Run& r) { r.start.pending.push_back(replay::kReplyKinds); }); },
     "unknown kind"},
    {"reply of no known kind",
     [] { return withRun([](replay::Run& r) { r.replies[1].kind = replay::kReplyKinds; }); },
     "reply 1 is of an unknown kind"},
    {"reply body too large",
     [] {
         return withRun([](replay::Run& r) {
             // One byte over the limit for a single body.
             r.replies[0].body = std::string(replay::kMaxReplyBytes + 1, ' ');
         });
     },
     "a reply's body length"},
    {"reply steps out of order",
     [] { return withRun([](replay::Run& r) { r.replies[2].step = 4; }); }, "a reply's step"},
    {"reply past the end", [] { return withRun([](replay::Run& r) { r.replies[2].step = 131; }); },
     "a reply at step 131 lies past the run's end"},
    {"too many replies",
     [] {
         return withRun([](replay::Run& r) {
             // The bodies are tiny, so it is the number of replies that is refused and not their
             // size.
             r.replies.assign(replay::kMaxReplies + 1, {9, 7, true, "{}"});
         });
     },
     "the reply count"},
    {"a body grown past 32 KiB from the last of its kind",
     [] {
         return withRun([](replay::Run& r) {
             const std::string most(replay::kMaxReplyBytes, 'x');
             // The second body repeats the first and adds one character, so it takes only a few
             // bytes in the file. The limit therefore has to hold for the body put together again
             // and not just for the part that is stored.
             r.replies = {{5, 7, true, most}, {6, 7, true, most + "y"}};
         });
     },
     "a reply's body comes to more than"},
    {"a body repeated past the file's budget",
     [] {
         return withRun([](replay::Run& r) {
             // Copies of one body: 32 KiB in the file, more than the budget read back.
             r.replies.assign(replay::kMaxReplyBytesInFile / replay::kMaxReplyBytes + 1,
                              {9, 7, true, std::string(replay::kMaxReplyBytes, 'x')});
         });
     },
     "the replies' bodies come to more than"},
    {"hand-in of no known kind",
     [] { return withRun([](replay::Run& r) { r.handIns[0].kind = replay::HandIn::Kind(5); }); },
     "hand-in 0 is of an unknown kind"},
    {"hand-in past the end",
     [] { return withRun([](replay::Run& r) { r.handIns[1].step = 200; }); },
     "a hand-in at step 200 lies past the run's end"},
    {"hand-in steps out of order",
     [] { return withRun([](replay::Run& r) { r.handIns[1].step = 3; }); }, "a hand-in's step"},
    {"run too long",
     [] { return withRun([](replay::Run& r) { r.end.steps = replay::kMaxSteps + 1; }); },
     "length in steps"},
};

// Runs one test for each entry of kDamages.
class ReplayDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(ReplayDamageTest, IsRefusedWithALineAboutIt) {
    // Starts out filled on purpose: a refusal must also empty the result, so a caller that
    // overlooks the return value finds no run from before.
    replay::File out = sampleFile();
    std::string error;
    EXPECT_FALSE(replay::decode(GetParam().make(), out, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_TRUE(out.runs.empty());
}

INSTANTIATE_TEST_SUITE_P(Damages, ReplayDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "not a
                             // replay" becomes "not_a_replay". The cast is needed because
                             // isalnum() is undefined for negative char values.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(ReplayFileTest, EveryCutOfAFileIsRefused) {
    const std::string bytes = replay::encode(sampleFile());
    // Tries each length from 0 to one byte short of the whole. That includes a cut exactly between
    // the two runs, where what is left is well formed but holds fewer runs than were written.
    for (size_t n = 0; n < bytes.size(); ++n) {
        replay::File out;
        std::string error;
        EXPECT_FALSE(replay::decode(bytes.substr(0, n), out, error)) << n;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ReplayFileTest, AMissingFileIsAClearError) {
    replay::File out;
    std::string error;
    // load() reports a file it can't open in the same way as damage: false and a line in error.
    EXPECT_FALSE(replay::load("no/such/replay.bin", out, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
