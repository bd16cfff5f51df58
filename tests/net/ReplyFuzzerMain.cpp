// Drives the reply fuzzer's entry point without libFuzzer: every file of the corpus folder
// as it is, then random mutations of them (byte flips, cuts, splices, inserted JSON tokens)
// until the time is up. Exit code 0 when nothing crashed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr const char* kTokens[] = {
    "{",     "}",           "[",       "]",           ",",    ":",    "\"ret\"",
    "0",     "-1",          "1e400",   "99999999999", "null", "true", "\"userInfo\"",
    "\"x\"", "{\"ret\":0,", "[[[[[[[["};

std::string mutate(std::string s, std::mt19937& rng) {
    // One to four edits are stacked on one body, so an inserted token can itself be cut or
    // overwritten by a later edit.
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        // The position may equal the size: insert and erase accept the end, and an empty string
        // gets 0 without a modulo by zero.
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 4) {
            case 0:
                // Overwriting needs a real index, so the end position wraps round: size 5 and pos
                // 5 write to byte 0.
                if (!s.empty())
                    s[pos % s.size()] = static_cast<char>(rng());
                break;
            case 1:
                s.erase(pos, rng() % 8);
                break;
            case 2:
                s.insert(pos, kTokens[rng() % (sizeof kTokens / sizeof *kTokens)]);
                break;
            default:
                // substr makes its copy before the insert, so splicing a string into itself is
                // well defined. A start at the end copies nothing.
                s.insert(pos, s.substr(rng() % (s.size() + 1), rng() % 16));
                break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [--seconds N]\n", argv[0]);
        return 2;
    }
    double seconds = 10;
    if (argc >= 4 && std::string(argv[2]) == "--seconds")
        seconds = std::atof(argv[3]);
    std::vector<std::string> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // An empty corpus must stop here, since picking a body below takes the random number modulo
    // the corpus size.
    if (corpus.empty()) {
        std::fprintf(stderr, "empty corpus %s\n", argv[1]);
        return 2;
    }
    for (const std::string& body : corpus)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    // The fixed seed repeats the same random numbers in every run; how many are used depends on
    // the time limit.
    std::mt19937 rng(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Mutations start from a corpus body each time and do not build on earlier mutants.
        const std::string body = mutate(corpus[rng() % corpus.size()], rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        ++runs;
    }
    std::printf("%ld mutated replies, no crash\n", runs);
    return 0;
}
