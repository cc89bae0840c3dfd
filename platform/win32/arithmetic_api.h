#pragma once

// Windows' scaling helper: number * numerator / denominator through a 64-bit intermediate.

#include "platform/win32/windows_types.h"

// Rounded to the nearest integer, halves away from zero; -1 when the denominator is 0 or the
// result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);
