#pragma once
// An optional argument: a value and a flag that tells whether the caller gave it. Where an operation
// names a default, it applies when the flag is false.

template <typename T>
struct Optional {
    T value{};
    bool given = false;

    T Or(T fallback) const { return given ? value : fallback; }
};

template <typename T>
Optional<T> Given(T value) {
    return Optional<T>{value, true};
}
