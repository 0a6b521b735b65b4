#pragma once
// The table behind OpenFileNumber: small non-zero numbers standing for the platform's open files
// (a descriptor natively, a HANDLE on Windows, both stored as intptr_t).

#include <cstdint>

// A new number for the open file; never 0.
int32_t AddFileNumber(intptr_t file);
// The file behind the number; false for 0 and unknown numbers.
bool FindFileNumber(int32_t number, intptr_t* file);
// Forgets the number and gives back its file; false for 0 and unknown numbers.
bool RemoveFileNumber(int32_t number, intptr_t* file);
