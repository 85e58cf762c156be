// Time the number reader takes for short and long texts, accepted and refused,
// beside glibc's strtold and strtod on the same accepted texts, with the way
// the reader rounds each; ends with a table of the three side by side.
#include "NumberReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// What players type: whole numbers, fractions, blanks, an exponent, and a
// water amount of 17 digits.
const std::vector<std::string> shortNumbers = {"140", "132.9", "  147 ", "1.5e2",
                                               "116.66666666666667"};

const char* pathName(const std::optional<zaviltor::RoundingPath>& path)
{
    if (!path)
        return "refused";
    switch (*path) {
    case zaviltor::RoundingPath::Zero: return "zero";
    case zaviltor::RoundingPath::Product: return "product";
    case zaviltor::RoundingPath::ExactQuotient: return "exact quotient";
    case zaviltor::RoundingPath::BeyondRange: return "beyond range";
    case zaviltor::RoundingPath::Mpfr: return "MPFR";
    }
    return "?";
}

// The ways the texts of a row take, each named once, in order.
std::string pathsOf(const std::vector<std::string>& texts)
{
    std::string paths;
    for (const std::string& text : texts) {
        const std::string name = pathName(zaviltor::roundingPath(text, "."));
        if (paths.find(name) == std::string::npos)
            paths += (paths.empty() ? "" : ", ") + name;
    }
    return paths;
}

// Reads every text of a row once per iteration, with the reader or a rival.
template <typename Read>
void readAll(benchmark::State& state, const std::vector<std::string>& texts, Read read)
{
    std::int64_t bytes = 0;
    for (const std::string& text : texts)
        bytes += static_cast<std::int64_t>(text.size());
    for (auto _ : state)
        for (const std::string& text : texts)
            read(text);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void reader(const std::string& text) { benchmark::DoNotOptimize(zaviltor::readDouble(text, ".")); }
void viaStrtold(const std::string& text)
{
    benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
}
void viaStrtod(const std::string& text)
{
    benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
}

void refusal(const std::string& text)
{
    try {
        benchmark::DoNotOptimize(zaviltor::readDouble(text, "."));
    } catch (const zaviltor::GameError& error) {
        benchmark::DoNotOptimize(error.what());
    }
}

// The console's report, and then each accepted row's three times side by
// side: name/reader, name/strtold and name/strtod.
class SideBySide : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures mostly go to logs.
    SideBySide()
        : ConsoleReporter(OO_Tabular)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedCPUTime() * secondsPer(run.time_unit)
                    * 1e9;
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-16s %-24s %12s %12s %12s %16s\n", "text", "reader's way", "reader ns",
                    "strtold ns", "strtod ns", "reader/strtold");
        for (const auto& [name, paths] : m_rows) {
            const double ours = m_times[name + "/reader"];
            const double strtold = m_times[name + "/strtold"];
            const double strtod = m_times[name + "/strtod"];
            std::printf("%-16s %-24s %12.1f %12.1f %12.1f %16.2f\n", name.c_str(), paths.c_str(),
                        ours, strtold, strtod, strtold > 0 ? ours / strtold : 0.0);
        }
    }
    void addRow(const std::string& name, const std::string& paths)
    {
        m_rows.emplace_back(name, paths);
    }

private:
    static double secondsPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        default: return 1.0;
        }
    }
    std::vector<std::pair<std::string, std::string>> m_rows;
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SideBySide table;
    struct Row {
        std::string name;
        std::vector<std::string> texts;
    };
    std::vector<Row> rows = {{"10 bytes", {acceptedText(10)}},
                             {"1 KiB", {acceptedText(1 << 10)}},
                             {"1 MiB", {acceptedText(1 << 20)}},
                             {"short numbers", shortNumbers}};
    for (const Row& row : rows) {
        table.addRow(row.name, pathsOf(row.texts));
        const auto unit = row.texts.front().size() > 100000 ? benchmark::kMicrosecond
                                                            : benchmark::kNanosecond;
        benchmark::RegisterBenchmark((row.name + "/reader").c_str(), [row](benchmark::State& s) {
            readAll(s, row.texts, reader);
        })->Unit(unit);
        benchmark::RegisterBenchmark((row.name + "/strtold").c_str(), [row](benchmark::State& s) {
            readAll(s, row.texts, viaStrtold);
        })->Unit(unit);
        benchmark::RegisterBenchmark((row.name + "/strtod").c_str(), [row](benchmark::State& s) {
            readAll(s, row.texts, viaStrtod);
        })->Unit(unit);
    }
    for (const std::size_t length : {std::size_t{10}, std::size_t{1} << 10, std::size_t{1} << 20}) {
        const std::vector<std::string> texts = {refusedText(length)};
        benchmark::RegisterBenchmark(
            ("refused, " + std::to_string(length) + " bytes/reader").c_str(),
            [texts](benchmark::State& s) { readAll(s, texts, refusal); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
