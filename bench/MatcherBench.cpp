// The matcher alone on a buffer in memory, the pattern absent so that every
// byte is looked at: a literal, wildcards, ASCII in any case and UTF-16 text,
// over random bytes and over text full of near-misses for the letters.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "search/CMatcher.h"
#include "search/SearchPattern.h"

namespace {

constexpr std::size_t kBufferSize = 16 << 20;

const std::vector<std::uint8_t>& RandomBuffer()
{
    static const std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> bytes(kBufferSize);
        std::mt19937 random(42);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        return bytes;
    }();
    return buffer;
}

// Words of a FAT volume's texts, where the letters of the patterns abound.
const std::vector<std::uint8_t>& TextBuffer()
{
    static const std::vector<std::uint8_t> buffer = [] {
        const char* words[] = {"FAT32", "volume", "Morvane", "NO NAME", "README", "TXT", "directory", "cluster", "mkfs.fat", "\r\n"};
        std::vector<std::uint8_t> bytes;
        bytes.reserve(kBufferSize);
        std::mt19937 random(7);
        while (bytes.size() < kBufferSize) {
            const std::string word = words[random() % 10];
            bytes.insert(bytes.end(), word.begin(), word.end());
            bytes.push_back(' ');
        }
        bytes.resize(kBufferSize);
        return bytes;
    }();
    return buffer;
}

void Match(benchmark::State& state, const char* text, PatternEncoding encoding, const std::vector<std::uint8_t>& (*buffer)())
{
    const SearchPattern pattern = ParsePattern(text, encoding);
    const CMatcher matcher(pattern);
    const std::vector<std::uint8_t>& bytes = buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.FindForward(bytes.data(), bytes.size(), 0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK_CAPTURE(Match, LiteralRandom, "4D 4F 52 56 41 4E 45 2D 45 4E 44", PatternEncoding::HexBytes, RandomBuffer);
BENCHMARK_CAPTURE(Match, LiteralText, "Morvane-END", PatternEncoding::CodePage932, TextBuffer);
BENCHMARK_CAPTURE(Match, WildcardRandom, "FF D8 FF ?? ?? ?? 4A 46 49 46", PatternEncoding::HexBytes, RandomBuffer);
BENCHMARK_CAPTURE(Match, WildcardText, "46 ?? 54 ?? 33 32 21", PatternEncoding::HexBytes, TextBuffer);
BENCHMARK_CAPTURE(Match, AnyCaseRandom, "morvane-end", PatternEncoding::AsciiIgnoringCase, RandomBuffer);
BENCHMARK_CAPTURE(Match, AnyCaseText, "morvane-end", PatternEncoding::AsciiIgnoringCase, TextBuffer);
BENCHMARK_CAPTURE(Match, Utf16Random, "\x83\x65\x83\x58\x83\x67", PatternEncoding::Utf16Le, RandomBuffer);

}  // namespace

BENCHMARK_MAIN();
