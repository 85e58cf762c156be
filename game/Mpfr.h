#pragma once

// MPFR's calls the number reader makes, reached through one table. Where the
// game is linked dynamically, MPFR (and GMP below it) is loaded only at the
// first text that needs it, which a player's texts almost never are: the
// game's start maps neither, and keeps their memory (some 280 KiB once
// loaded). A static build (the other architectures' tests) calls MPFR
// directly.
#include <stdint.h> // intmax_t, which mpfr.h's calls of it need declared first

#define MPFR_USE_INTMAX_T
#include <mpfr.h>

#include <cstdint>

namespace zaviltor {

struct MpfrCalls {
    mpfr_exp_t (*getEmin)();
    mpfr_exp_t (*getEmax)();
    int (*setEmin)(mpfr_exp_t);
    int (*setEmax)(mpfr_exp_t);
    void (*init2)(mpfr_ptr, mpfr_prec_t);
    void (*clear)(mpfr_ptr);
    mpfr_exp_t (*getExp)(mpfr_srcptr);
    int (*mul2si)(mpfr_ptr, mpfr_srcptr, long, mpfr_rnd_t);
    std::uintmax_t (*getUj)(mpfr_srcptr, mpfr_rnd_t);
    int (*strtofr)(mpfr_ptr, const char*, char**, int, mpfr_rnd_t);
    int (*subnormalize)(mpfr_ptr, int, mpfr_rnd_t);
};

// Returns MPFR's calls, loading MPFR the first time where the game loads it
// at first need; throws GameError where MPFR cannot be loaded (a broken
// installation), so that the text's mix fails and says so.
const MpfrCalls& mpfr();

} // namespace zaviltor
