#pragma once

#include <cstdlib>

// A broken property ends the run at once, so the fuzzer keeps the input that broke it.
inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}
