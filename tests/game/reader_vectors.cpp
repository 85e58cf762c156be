// Prints how the rules read and judge a fixed list of texts, one line each:
// the extended value's bits, the double's bits or the error, and the
// judgement against each acid amount's water. The list is made here, the same
// on every machine, so that the outputs of builds for different architectures
// can be compared byte for byte: halfway points of the extended type and of
// doubles, the overflow thresholds of both, the tiniest values, and waters a
// hair either side of every bound.
#include "Game.h"
#include "NumberReader.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <mpfr.h>

namespace {

// The exact decimal text of x (which must be exact in fewer than 6000 digits).
std::string exactDecimal(mpfr_srcptr x)
{
    mpfr_exp_t exponent = 0;
    char* digits = mpfr_get_str(nullptr, &exponent, 10, 6000, x, MPFR_RNDN);
    std::string text = digits;
    mpfr_free_str(digits);
    const bool negative = text[0] == '-';
    if (negative)
        text.erase(0, 1);
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    return (negative ? "-0." : "0.") + text + "e" + std::to_string(exponent);
}

// Texts a hair either side of an exact value: one part in 10^40 of it.
void addWithNeighbours(std::vector<std::string>& texts, mpfr_srcptr x)
{
    const std::string exact = exactDecimal(x);
    texts.push_back(exact);
    const std::size_t e = exact.find('e');
    const std::string mantissa = exact.substr(0, e);
    const std::string exponent = exact.substr(e);
    texts.push_back(mantissa + std::string(40, '0') + "1" + exponent);
    // The mantissa less one unit in its last place, followed by nines.
    std::string lower = mantissa;
    std::size_t i = lower.size() - 1;
    while (lower[i] == '0') {
        lower[i] = '9';
        --i;
    }
    lower[i] = static_cast<char>(lower[i] - 1);
    texts.push_back(lower + std::string(40, '9') + exponent);
}

// Adds the halfway point above x at the given precision, and its neighbours.
void addHalfwayAbove(std::vector<std::string>& texts, const char* value, mpfr_prec_t precision)
{
    mpfr_t x, half;
    mpfr_init2(x, precision);
    mpfr_init2(half, precision + 1);
    mpfr_set_str(x, value, 10, MPFR_RNDN);
    mpfr_set(half, x, MPFR_RNDN);
    mpfr_nextabove(half); // at one bit more, the next value is the halfway point
    addWithNeighbours(texts, half);
    mpfr_clear(x);
    mpfr_clear(half);
}

std::vector<std::string> texts()
{
    std::vector<std::string> list = {"0",
                                     "-0",
                                     "140",
                                     "133",
                                     "147",
                                     "132.9",
                                     "147.1",
                                     "122.4",
                                     "122.6",
                                     "100.002834",
                                     "113050000000000004263e-18",
                                     "1e400",
                                     "1e4932",
                                     "1e-400",
                                     "1e-4951",
                                     "1.18973149535723176506e4932",
                                     "abc",
                                     "",
                                     " 140 ",
                                     "5E",
                                     "."};
    for (const char* value : {"1", "1.5", "140", "133", "147", "116.66666666666667", "0.1", "1e300",
                              "1e-300", "1e4000", "1e-4000", "1e-310", "2.5e-320"}) {
        addHalfwayAbove(list, value, 64);
        addHalfwayAbove(list, value, 53);
    }
    // Overflow: halfway above the largest double and the largest extended value.
    addHalfwayAbove(list, "1.7976931348623157e308", 53);
    {
        mpfr_t largest, half;
        mpfr_init2(largest, 64);
        mpfr_init2(half, 65);
        mpfr_set_ui_2exp(largest, 1, 16384, MPFR_RNDN);
        mpfr_nextbelow(largest);
        mpfr_set(half, largest, MPFR_RNDN);
        mpfr_nextabove(half);
        addWithNeighbours(list, half);
        // The tiniest: the smallest subnormal and half of it, and double's smallest.
        mpfr_set_ui_2exp(half, 1, -16445, MPFR_RNDN);
        addWithNeighbours(list, half);
        mpfr_set_ui_2exp(half, 1, -16446, MPFR_RNDN);
        addWithNeighbours(list, half);
        mpfr_set_ui_2exp(half, 1, -1075, MPFR_RNDN);
        addWithNeighbours(list, half);
        mpfr_clear(largest);
        mpfr_clear(half);
    }
    // Every bound of every acid amount: the three doubles around it, each
    // with its neighbours.
    for (int acid = 50; acid <= 149; ++acid) {
        mpfr_t required, bound;
        mpfr_init2(required, 53);
        mpfr_init2(bound, 200);
        mpfr_set_ui(required, static_cast<unsigned long>(7 * acid), MPFR_RNDN);
        mpfr_div_ui(required, required, 3, MPFR_RNDN);
        for (int side : {-1, 1}) {
            mpfr_div_ui(bound, required, 20, MPFR_RNDN);
            if (side < 0)
                mpfr_sub(bound, required, bound, MPFR_RNDN);
            else
                mpfr_add(bound, required, bound, MPFR_RNDN);
            mpfr_t nearest;
            mpfr_init2(nearest, 53);
            mpfr_set(nearest, bound, MPFR_RNDN);
            mpfr_nextbelow(nearest);
            for (int step = 0; step < 3; ++step, mpfr_nextabove(nearest))
                addWithNeighbours(list, nearest);
            mpfr_clear(nearest);
        }
        mpfr_clear(required);
        mpfr_clear(bound);
    }
    return list;
}

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

int main()
{
    const std::vector<std::string> list = texts();
    for (std::size_t n = 0; n < list.size(); ++n) {
        const std::string& text = list[n];
        std::printf("%zu %zu %.24s", n, text.size(), text.c_str());
        try {
            const zaviltor::Extended extended = zaviltor::readExtended(text, ".");
            std::printf(" | %c%016" PRIx64 "p%" PRId32, extended.negative ? '-' : '+',
                        extended.significand, extended.exponent);
            const double water = zaviltor::readDouble(text, ".");
            std::printf(" | %016" PRIx64 " |", bitsOf(water));
            for (int acid = 50; acid <= 149; ++acid)
                std::putchar(zaviltor::isGoodMix(water, zaviltor::waterRequired(acid)) ? '1' : '0');
        } catch (const zaviltor::GameError& error) {
            std::printf(" | %s",
                        error.message().size() > 60
                            ? error.message().substr(error.message().size() - 40).c_str()
                            : error.message().c_str());
        }
        std::putchar('\n');
    }
    std::printf("%zu texts\n", list.size());
    return 0;
}
