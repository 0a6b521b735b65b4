#pragma once
// Owners of what PCRE2 allocates (compiled patterns, match data, contexts, JIT stacks): each is freed
// once, by the library's own call for it. They can be moved, never copied, since a copy would free twice.
// The library is the 16-bit one: the code unit width comes with the tarnel_pcre2 target.

#include <pcre2.h>

#include <memory>

// Frees a PCRE2 object with the call that matches its kind.
template <auto Free>
struct Pcre2Free {
    template <typename Object>
    void operator()(Object* object) const {
        Free(object);
    }
};

using Pcre2Code = std::unique_ptr<pcre2_code, Pcre2Free<&pcre2_code_free>>;
using Pcre2MatchData = std::unique_ptr<pcre2_match_data, Pcre2Free<&pcre2_match_data_free>>;
using Pcre2CompileContext = std::unique_ptr<pcre2_compile_context, Pcre2Free<&pcre2_compile_context_free>>;
using Pcre2MatchContext = std::unique_ptr<pcre2_match_context, Pcre2Free<&pcre2_match_context_free>>;
using Pcre2JitStack = std::unique_ptr<pcre2_jit_stack, Pcre2Free<&pcre2_jit_stack_free>>;
