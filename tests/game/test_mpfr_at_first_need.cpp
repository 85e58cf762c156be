// The game maps MPFR only once a text needs it. This program links the rules
// and nothing of MPFR's, as the game does, and each test runs in a process of
// its own (ctest), so that what is loaded is what its texts loaded.
#include "NumberReader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

bool mpfrLoaded()
{
    void* handle = dlopen("libmpfr.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(MpfrAtFirstNeed, IsLoadedByTheFirstTextThatNeedsItAndNotBefore)
{
#ifndef ZAVILTOR_MPFR_AT_FIRST_NEED
    GTEST_SKIP() << "a static build has MPFR linked in";
#endif
    ASSERT_FALSE(mpfrLoaded()) << "MPFR was loaded before any text";
    // Texts the reader's own arithmetic rounds.
    for (const char* text : {"140", "132.9", "1e308", "0.000000008930413224313367611"}) {
        ASSERT_NE(zaviltor::roundingPath(text, "."), zaviltor::RoundingPath::Mpfr) << text;
        zaviltor::readExtended(text, ".");
        EXPECT_FALSE(mpfrLoaded()) << "reading " << text << " loaded MPFR";
    }
    ASSERT_EQ(zaviltor::roundingPath("1e-344", "."), zaviltor::RoundingPath::Mpfr);
    // 1e-344 is 0.1xxx x 2^-1142: a normal value of the extended type.
    const zaviltor::Extended value = zaviltor::readExtended("1e-344", ".");
    EXPECT_TRUE(mpfrLoaded());
    EXPECT_EQ(value.significand >> 63, 1u);
    EXPECT_EQ(value.exponent, -1143 - 63);
    // Read again with MPFR loaded, the same value.
    EXPECT_EQ(zaviltor::readExtended("1e-344", "."), value);
}

} // namespace
