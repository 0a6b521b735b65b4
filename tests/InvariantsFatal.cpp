// Every test program stops at the first broken invariant, with the condition and its place on stderr,
// whatever the build type: the libraries under test are the program's own release builds, in which a
// broken invariant would pass unseen.
#include "runtime/Invariant.h"

namespace {

[[maybe_unused]] const bool kInvariantsFatal = [] {
    SetInvariantFailuresFatal(true);
    return true;
}();

}  // namespace
