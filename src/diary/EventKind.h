#pragma once

// What a date's first event in store order is, which decides the colour of its day cell.
// Unscoped on an unsigned base: the values are the store's own numbers.
enum TEventKind : unsigned
{
    ekNone = 0,
    ekDated = 1,
    ekYearly = 2,
};
