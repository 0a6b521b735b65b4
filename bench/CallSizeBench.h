#pragma once
// How the size of one read or write call changes the time of streaming a file into pieces on this
// machine: the measurement behind kStreamCallLimit (bench/README.md).

#include <string>

// Copies file into 2,000 KB pieces under folder through one buffer, with calls of 64 KiB to 1 MiB,
// rounds times each (the sizes taken in a different order each round), and prints each size's median
// and range. The pieces are deleted after each copy. 1 when the file cannot be read or written.
int TimeCallSizes(const std::string& file, const std::string& folder, int rounds);
