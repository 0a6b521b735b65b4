// 开始替换 under Wine or on Windows: one durable replace of FILE as ReplacePage does it
// (ReplaceInFile: the new file written beside it, flushed, swapped in with ReplaceFileW, the previous
// version to the Recycle Bin), as `tarnel_bench replace` does natively with the same arguments. Its
// time and peak memory go to the standard error (JobReport.h), for bench/run to set beside the native
// build's. It never fails because of slowness.
//
//   replace_bench FILE FIND WITH [blank-lines]
#include "bench/win/JobReport.h"
#include "runtime/Replace.h"

#include <cstdio>
#include <string>
#include <vector>

int main() {
    const std::vector<std::u16string> arguments = WideArguments();
    if (arguments.size() != 3 && !(arguments.size() == 4 && arguments[3] == u"blank-lines")) {
        std::fprintf(stderr, "usage: replace_bench FILE FIND WITH [blank-lines]\n");
        return 2;
    }
    const ReplaceRequest request{.path = arguments[0],
                                 .find = arguments[1],
                                 .with = arguments[2],
                                 .deleteBlankLines = arguments.size() == 4,
                                 .previousVersion = PreviousVersion::Recycled,
                                 .encoding = std::nullopt};
    const double start = Seconds();
    const ReplaceOutcome outcome = ReplaceInFile(request);
    const double seconds = Seconds() - start;
    std::fprintf(stderr, "%s: %lld replacements, %lld blank lines removed\n", EncodingName(outcome.encoding),
                 static_cast<long long>(outcome.replacements), static_cast<long long>(outcome.blankLinesRemoved));
    if (outcome.status != ReplaceOutcome::Status::Replaced) {
        std::fprintf(stderr, "not replaced: status %d, error %lu\n", static_cast<int>(outcome.status),
                     static_cast<unsigned long>(outcome.error));
        return 1;
    }
    ReportJob(seconds);
    return 0;
}
