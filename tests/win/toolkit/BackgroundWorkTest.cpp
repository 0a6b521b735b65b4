// Work on a worker thread: progress and the end reach the GUI thread as messages, a stop request ends
// the job at its next check, and the window's close request and Esc reach their handlers.
#include "TestSupport.h"
#include "toolkit/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Progress and the end callback reach the GUI thread only while it pumps messages, so the test
// pumps until the end has run. Reports are 150 ms apart; the test only requires that some progress
// arrives and that the steps seen increase.
TEST(BackgroundWork, ProgressAndTheEndRunOnTheGuiThread) {
    BackgroundWork work;
    const DWORD gui = GetCurrentThreadId();
    std::atomic<DWORD> worker{0};
    std::vector<WorkProgress> seen;
    bool finished = false;
    DWORD finishedOn = 0;
    ASSERT_TRUE(work.Start(
        [&](WorkContext& context) {
            worker = GetCurrentThreadId();
            for (int64_t i = 1; i <= 3; ++i) {
                context.Report({.steps = i, .totalSteps = 3, .bytes = i * 10, .totalBytes = 30});
                Sleep(150);
            }
        },
        [&](const WorkProgress& progress) {
            EXPECT_EQ(GetCurrentThreadId(), gui);
            seen.push_back(progress);
        },
        [&] {
            finished = true;
            finishedOn = GetCurrentThreadId();
        }));
    EXPECT_TRUE(work.Running());
    // A second Start while a job runs returns false.
    EXPECT_FALSE(work.Start([](WorkContext&) {}, {}, {}));  // one job at a time
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_FALSE(work.Running());
    EXPECT_EQ(finishedOn, gui);
    EXPECT_NE(worker.load(), gui);
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].steps, seen[i - 1].steps);
    EXPECT_EQ(seen.front().totalSteps, 3);
}

// Wait runs the end callback directly, once. The end's own message, handled later, must not run it
// a second time, and the object must then accept a new job.
TEST(BackgroundWork, StopEndsTheJobAtItsNextCheckAndWaitRunsTheEnd) {
    BackgroundWork work;
    std::atomic<int> rounds{0};
    int finished = 0;
    ASSERT_TRUE(work.Start(
        [&](WorkContext& context) {
            // The job loops until it sees the stop request, so Stop takes effect at the job's next
            // check.
            while (!context.StopRequested()) {
                ++rounds;
                Sleep(5);
            }
        },
        {}, [&] { ++finished; }));
    // Gives the job time for some rounds before the stop.
    Sleep(30);
    work.Stop();
    work.Wait();
    EXPECT_EQ(finished, 1);
    EXPECT_GT(rounds.load(), 0);
    PumpPending();  // the end's own message comes later and must not run it twice
    EXPECT_EQ(finished, 1);
    // Ready for the next job.
    ASSERT_TRUE(work.Start([](WorkContext&) {}, {}, [&] { ++finished; }));
    ASSERT_TRUE(PumpUntil([&] { return finished == 2; }));
}

// Leaving the scope stops the job and waits for it: the job has ended when the destructor returns,
// and its end callback never runs, even after pending messages are pumped.
TEST(BackgroundWork, GoingAwayStopsAndWaitsForTheJobWithoutItsEnd) {
    std::atomic<bool> ended{false};
    bool finished = false;
    {
        BackgroundWork work;
        ASSERT_TRUE(work.Start(
            [&](WorkContext& context) {
                while (!context.StopRequested()) Sleep(5);
                ended = true;
            },
            {}, [&] { finished = true; }));
    }
    EXPECT_TRUE(ended);
    PumpPending();
    EXPECT_FALSE(finished);
}

// While onCloseRequest returns false, WM_CLOSE leaves the window loaded. IDCANCEL reaches onEscape
// and IDOK does not, so escapes is 1. Once allowed, the close unloads the window, after asking
// twice in all.
TEST(WindowEvents, CloseRequestCanKeepTheWindowAndEscIsAnswered) {
    TestWindow window;
    window.definition = {.place = {100, 100, 200, 100}};
    bool allow = false;
    int asked = 0, escapes = 0;
    window.onCloseRequest = [&] {
        ++asked;
        return allow;
    };
    window.onEscape = [&] { ++escapes; };
    ASSERT_TRUE(LoadWindow(window));
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window.IsLoaded());
    SendMessageW(window.Handle(), WM_COMMAND, IDCANCEL, 0);
    SendMessageW(window.Handle(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(escapes, 1);
    allow = true;
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(window.IsLoaded());
    EXPECT_EQ(asked, 2);
    // Handles the messages left over from the window's destruction before the test ends.
    PumpPending();
}

}  // namespace
