/*
 * Maps small numbers to platform file handles in one map that is static to a function and held
 * under no lock. Numbers are given in rising order, past INT32_MAX wrapping to 1 and skipping
 * those still in use.
 */
#include "runtime/FileNumbers.h"

#include <map>

namespace {

std::map<int32_t, intptr_t>& Table() {
    static std::map<int32_t, intptr_t> table;
    return table;
}

}  // namespace

int32_t AddFileNumber(intptr_t file) {
    static int32_t last = 0;
    auto& table = Table();
    do {
        // Wrapping to 1 rather than 0 keeps 0 free to mean no file.
        last = last == INT32_MAX ? 1 : last + 1;
    } while (table.count(last) != 0);
    table[last] = file;
    return last;
}

bool FindFileNumber(int32_t number, intptr_t* file) {
    const auto& table = Table();
    const auto it = table.find(number);
    if (it == table.end()) return false;
    *file = it->second;
    return true;
}

bool RemoveFileNumber(int32_t number, intptr_t* file) {
    auto& table = Table();
    const auto it = table.find(number);
    if (it == table.end()) return false;
    *file = it->second;
    table.erase(it);
    return true;
}
