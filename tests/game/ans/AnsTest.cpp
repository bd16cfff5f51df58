// The small text helpers and the worker's task queue.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ans/AnsString.h"
#include "ans/TaskPool.h"

namespace {

// Each byte adds its distance to '0' times a power of ten, starting from the last one, with no
// check that it is a digit. For "1:" that is 10 * 1 + 1 * 10 = 20. An empty text and a lone minus
// sign add nothing and give 0.
TEST(AnsCString, String2IntReadsDigitsFromTheBack) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"-12", -12},
        {"7", 7},
        {"0045", 45},
        {"", 0},
        {"-", 0},
        {"120", 120},
        // Every byte counts by its distance to '0': ':' is one past '9'.
        {"1:", 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ans::AnsCString::string2Int(c.text), c.value) << '"' << c.text << '"';
}

TEST(AnsString, TrimRemovesOnlySpaces) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  a b  ", "a b"}, {"\ta ", "\ta"}, {"a\n", "a\n"}, {"    ", ""}, {"", ""}, {"x", "x"},
    };
    for (const auto& c : cases) {
        // The two overloads must agree: this one returns the trimmed text, the one below changes
        // its argument. Tabs and newlines count as text, so a space in front of a tab would go but
        // the tab stays.
        EXPECT_EQ(ans::AnsString::trim(std::string(c.in)), c.out) << '"' << c.in << '"';
        std::string inPlace = c.in;
        ans::AnsString::trim(inPlace);
        EXPECT_EQ(inPlace, c.out);
    }
}

TEST(AnsString, JoinPutsTheSeparatorOnlyBetweenNeighbours) {
    const std::vector<std::string> none, one{"a"}, three{"a", "b", "c"};
    EXPECT_EQ(ans::AnsString::join("&", none.begin(), none.end()), "");
    EXPECT_EQ(ans::AnsString::join("&", one.begin(), one.end()), "a");
    EXPECT_EQ(ans::AnsString::join("&", three.begin(), three.end()), "a&b&c");
}

TEST(AnsString, Int2StringFormatsSignedDecimals) {
    EXPECT_EQ(ans::AnsString::int2String(-5), "-5");
    EXPECT_EQ(ans::AnsString::int2String(0), "0");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. Its
    // magnitude has no positive int either, so a formatter that simply negates the value would
    // fail here.
    EXPECT_EQ(ans::AnsString::int2String(-2147483647 - 1), "-2147483648");
}

TEST(AnsCString, CopyTruncatedNeverSplitsACharacter) {
    char name[32];
    // 30 ASCII bytes and a 3-byte character: the cut at 31 bytes would fall inside it.
    const std::string thirty(30, 'a');
    ans::AnsCString::copyTruncated(name, sizeof name, thirty + "\xE4\xBD\xA0");
    EXPECT_EQ(std::string(name), thirty);
    // 29 bytes and the same character fit exactly into 31 bytes.
    ans::AnsCString::copyTruncated(name, sizeof name, std::string(28, 'a') + "\xE4\xBD\xA0" + "z");
    // 28 + 3 = 31 bytes fill the buffer up to its terminator, so only the "z" is dropped.
    EXPECT_EQ(std::string(name), std::string(28, 'a') + "\xE4\xBD\xA0");
    // A 4-byte character cut after its first byte.
    char token[35];
    ans::AnsCString::copyTruncated(token, sizeof token, std::string(33, 't') + "\xF0\x9F\x98\x80");
    EXPECT_EQ(std::string(token), std::string(33, 't'));
    // The buffer still holds 33 bytes of 't', so the short text must bring its own terminator.
    ans::AnsCString::copyTruncated(token, sizeof token, "short");
    EXPECT_EQ(std::string(token), "short");
}

TEST(TaskPool, HandsTasksOverBetweenThreadsInOrder) {
    ans::TaskPool<int> pool;
    EXPECT_EQ(pool.popTask(), nullptr);
    // The pool hands back the very pointers it was given, so the vector gets its full size before
    // the thread starts and is not resized afterwards.
    std::vector<int> values(1000);
    std::thread producer([&] {
        for (int& v : values)
            pool.pushTask(&v);
    });
    std::vector<int*> seen;
    // An empty pool answers nullptr at once, so this loop polls until all 1000 tasks have come
    // through; a lost task would keep it spinning.
    while (seen.size() < values.size()) {
        if (int* t = pool.popTask())
            seen.push_back(t);
    }
    // Joined before the assertions, because a failing ASSERT_EQ leaves the test and destroying a
    // joinable std::thread terminates the process.
    producer.join();
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(seen[i], &values[i]);
    int a = 1, b = 2;
    pool.pushTask(&a);
    pool.pushTask(&b);
    int sum = 0;
    pool.foreachFunc([&](int* t) { sum += *t; });
    EXPECT_EQ(sum, 3);
    // foreachFunc visits the tasks without taking them out: the sum is 1 + 2 and both are still
    // queued.
    EXPECT_EQ(pool.size(), 2u);
}

}  // namespace
