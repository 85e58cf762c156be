// Feeds any bytes to the number reader, with the decimal separator chosen by
// the first byte, and stops at the first answer that differs from the
// oracle's, or, where long double is the extended type, from strtold's value.
#include "FuzzInput.h"
#include "NumberReader.h"
#include "ReaderOracle.h"
#include "StrtoldOracle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void differ(std::string_view what, std::string_view text, std::string_view separator)
{
    std::fprintf(stderr,
                 "reader and oracle differ on %.*s for a text of %zu bytes with separator '%.*s'\n",
                 static_cast<int>(what.size()), what.data(), text.size(),
                 static_cast<int>(separator.size()), separator.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view separator = separatorFor(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const OracleAnswer expected = oracleRead(text, separator);
    try {
        const double value = zaviltor::readDouble(text, separator);
        if (!expected.accepted)
            differ("acceptance (the reader accepted)", text, separator);
        if (std::memcmp(&value, &expected.value, sizeof value) != 0)
            differ("the value", text, separator);
        if constexpr (strtoldIsExtended) {
            if (zaviltor::readExtended(text, separator) != strtoldReading(text, separator))
                differ("the extended value (strtold)", text, separator);
        }
    } catch (const zaviltor::GameError& error) {
        if (expected.accepted)
            differ("acceptance (the reader refused)", text, separator);
        if (error.message() != expected.message)
            differ("the message", text, separator);
    }
    return 0;
}
