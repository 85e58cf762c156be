// The fuzzer's seeds are read as the fuzzer reads them, and each must mean
// what its name says: these are the starting points of every fuzzing run.
#include "FuzzInput.h"
#include "NumberReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

struct Seed {
    const char* name;
    std::optional<double> value; // the value read, or none where the text is refused
    const char* message = "";    // the refusal's message; empty: not a number
};

class FuzzSeed : public testing::TestWithParam<Seed> { };

TEST_P(FuzzSeed, SeedIsReadAsItsNameSays)
{
    const Seed& seed = GetParam();
    std::ifstream file(std::string(ZAVILTOR_FUZZ_CORPUS) + "/" + seed.name, std::ios::binary);
    ASSERT_TRUE(file) << "no seed " << seed.name;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    const std::string text = bytes.substr(1);
    const auto separator = separatorFor(static_cast<std::uint8_t>(bytes[0]));
    try {
        const double value = zaviltor::readDouble(text, separator);
        ASSERT_TRUE(seed.value.has_value()) << "accepted as " << value;
        EXPECT_EQ(value, *seed.value);
    } catch (const zaviltor::GameError& error) {
        ASSERT_FALSE(seed.value.has_value()) << error.message();
        const std::string expected = *seed.message
            ? seed.message
            : "'" + text + "' is not a valid floating point value";
        EXPECT_EQ(error.message(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, FuzzSeed,
    testing::Values(Seed{"arabic", 147.5}, Seed{"blanks", 140.0}, Seed{"comma", 132.9},
                    Seed{"exponent", 150.0}, Seed{"exponent-empty", 5.0},
                    Seed{"extended-max", std::nullopt, "Floating point overflow"},
                    Seed{"hex", std::nullopt}, Seed{"letters", std::nullopt},
                    Seed{"overflow", std::nullopt, "Floating point overflow"}, Seed{"plain", 140.0},
                    Seed{"sign-alone", std::nullopt}, Seed{"sign-separator", -0.0},
                    Seed{"tab", std::nullopt}, Seed{"underflow", 0.0},
                    Seed{"unread-digit", std::nullopt}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

} // namespace
