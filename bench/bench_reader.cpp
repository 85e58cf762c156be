// Time the number reader takes for short and long texts, accepted and refused,
// against strtold on the same accepted texts.
#include "NumberReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// A number of the given length in bytes: "1." followed by digits.
std::string acceptedText(std::size_t length)
{
    std::string text = "1.";
    // The digit follows from the length so far, so the text cycles through 2 to 9, 0 and 1: length
    // 10 gives "1.23456789". A length below 2 still gives "1.".
    while (text.size() < length)
        text += static_cast<char>('0' + text.size() % 10);
    return text;
}

// The same, spoilt by its last character.
std::string refusedText(std::size_t length)
{
    std::string text = acceptedText(length);
    // All that precedes the x is a valid number, so the fault shows only at the very end of the
    // text.
    text.back() = 'x';
    return text;
}

void readAccepted(benchmark::State& state)
{
    // Built before the loop, so that making the text is not timed.
    const std::string text = acceptedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zaviltor::readDouble(text, "."));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void readRefused(benchmark::State& state)
{
    const std::string text = refusedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A refusal arrives as an exception, so the time includes the throw and the catch.
        try {
            benchmark::DoNotOptimize(zaviltor::readDouble(text, "."));
        } catch (const zaviltor::GameError& error) {
            benchmark::DoNotOptimize(error.what());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void strtoldAccepted(benchmark::State& state)
{
    const std::string text = acceptedText(static_cast<std::size_t>(state.range(0)));
    // strtold takes its decimal point from the C locale; the program leaves that at its default,
    // where "." fits these texts.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void readShortNumbers(benchmark::State& state)
{
    const char* texts[] = {"140", "132.9", "  147 ", "1.5e2", "116.66666666666667"};
    for (auto _ : state)
        for (const char* text : texts)
            benchmark::DoNotOptimize(zaviltor::readDouble(text, "."));
    // The 5 must match the number of texts above, or the rate per number is wrong.
    state.SetItemsProcessed(state.iterations() * 5);
}

void strtoldShortNumbers(benchmark::State& state)
{
    const char* texts[] = {"140", "132.9", "  147 ", "1.5e2", "116.66666666666667"};
    // With no end pointer, strtold's stop at the blank after 147 goes unchecked.
    for (auto _ : state)
        for (const char* text : texts)
            benchmark::DoNotOptimize(std::strtold(text, nullptr));
    state.SetItemsProcessed(state.iterations() * 5);
}

} // namespace

// The lengths are 10 bytes, 1 KiB and 1 MiB, which show how the time grows with the text.
BENCHMARK(readAccepted)->Arg(10)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(readRefused)->Arg(10)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(strtoldAccepted)->Arg(10)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(readShortNumbers);
BENCHMARK(strtoldShortNumbers);

BENCHMARK_MAIN();
