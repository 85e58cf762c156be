#include "Mpfr.h"

#include "GameError.h"

#ifdef ZAVILTOR_MPFR_AT_FIRST_NEED
#include <dlfcn.h>

#include <string>
#endif

namespace zaviltor {

#ifdef ZAVILTOR_MPFR_AT_FIRST_NEED

static_assert(MPFR_VERSION_MAJOR == 4, "the shared library of MPFR 4 is libmpfr.so.6");

namespace {

// MPFR's library by its shared object name, as the dynamic linker would have
// loaded it; the names of the calls are MPFR's own symbols (mpfr_get_uj is
// a macro of __gmpfr_mpfr_get_uj).
constexpr const char* library = "libmpfr.so.6";

MpfrCalls load()
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw GameError(std::string("Číslo nelze přečíst: knihovnu MPFR (") + library
                        + ") nelze načíst: " + dlerror());
    const auto call = [handle](const char* name) {
        void* found = dlsym(handle, name);
        if (!found)
            throw GameError(std::string("Číslo nelze přečíst: knihovna MPFR nemá funkci ") + name
                            + ".");
        return found;
    };
    MpfrCalls calls{};
    calls.getEmin = reinterpret_cast<decltype(calls.getEmin)>(call("mpfr_get_emin"));
    calls.getEmax = reinterpret_cast<decltype(calls.getEmax)>(call("mpfr_get_emax"));
    calls.setEmin = reinterpret_cast<decltype(calls.setEmin)>(call("mpfr_set_emin"));
    calls.setEmax = reinterpret_cast<decltype(calls.setEmax)>(call("mpfr_set_emax"));
    calls.init2 = reinterpret_cast<decltype(calls.init2)>(call("mpfr_init2"));
    calls.clear = reinterpret_cast<decltype(calls.clear)>(call("mpfr_clear"));
    calls.getExp = reinterpret_cast<decltype(calls.getExp)>(call("mpfr_get_exp"));
    calls.mul2si = reinterpret_cast<decltype(calls.mul2si)>(call("mpfr_mul_2si"));
    calls.getUj = reinterpret_cast<decltype(calls.getUj)>(call("__gmpfr_mpfr_get_uj"));
    calls.strtofr = reinterpret_cast<decltype(calls.strtofr)>(call("mpfr_strtofr"));
    calls.subnormalize = reinterpret_cast<decltype(calls.subnormalize)>(call("mpfr_subnormalize"));
    return calls;
}

} // namespace

const MpfrCalls& mpfr()
{
    // Loaded once; a failed load throws, and is tried again at the next need.
    static const MpfrCalls calls = load();
    return calls;
}

#else

const MpfrCalls& mpfr()
{
    // The functions themselves, not MPFR's macros of them.
    static const MpfrCalls calls{(mpfr_get_emin), (mpfr_get_emax),    (mpfr_set_emin),
                                 (mpfr_set_emax), (mpfr_init2),       (mpfr_clear),
                                 (mpfr_get_exp),  (mpfr_mul_2si),     (__gmpfr_mpfr_get_uj),
                                 (mpfr_strtofr),  (mpfr_subnormalize)};
    return calls;
}

#endif

} // namespace zaviltor
