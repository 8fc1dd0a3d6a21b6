// The command line's progress: the bar's text, tenths as plain lines into a pipe, and log lines
// printed above a bar that is redrawn in place on a terminal.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "app/ProgressDisplay.h"

namespace {

using app::ProgressDisplay;

// Checks the text ProgressDisplay writes, with a string stream in place of the console. Bar and
// Size are static and compared directly, while Update, Line and Finish run in the order of a
// download and the whole stream is compared at the end. The second constructor argument picks
// plain lines or the redrawn bar.
TEST(ProgressDisplay, TheBarShowsTheShareOnDisk) {
    struct Case {
        uint64_t now, total;
        std::string bar;
    };
    const Case cases[] = {
        {0, 0, "[----------------------------------------------------]   0%  0 B / ?"},
        {512, 1024, "[###########################---------------------------]  50%  512 B / 1.0 KB"},
        {3 << 20, 3 << 20, "[##################################################] 100%  3.0 MB / 3.0 MB"},
        {5000, 1000, "[##############################################] 100%  4.9 KB / 1000 B"},
    };
    for (const auto& c : cases) {
        std::string bar = ProgressDisplay::Bar(c.now, c.total, 72);
        EXPECT_EQ(bar.size(), 72u) << bar;
        EXPECT_EQ(bar.substr(bar.find(']')), c.bar.substr(c.bar.find(']'))) << bar;
        // The '[' at index 0 is not part of the inner width. For 512 of 1024 the text from ']' on
        // takes 22 of 72 characters, which leaves 49 inside, and 49 * 50 / 100 rounds down to 24
        // marks.
        size_t filled = std::count(bar.begin(), bar.end(), '#'), inner = bar.find(']') - 1;
        EXPECT_EQ(filled, c.total ? inner * std::min<uint64_t>(100, c.now * 100 / c.total) / 100 : 0) << bar;
    }
    EXPECT_EQ(ProgressDisplay::Size(200ull << 20), "200.0 MB");
}

TEST(ProgressDisplay, APipeGetsOneLinePerTenth) {
    std::ostringstream out;
    ProgressDisplay display(out, false);
    // 5 and 15 stay in a tenth already reported and print nothing; 55 skips several tenths and
    // prints one line, labelled 50%.
    for (uint64_t now : {0, 5, 10, 15, 55, 100}) display.Update(now, 100);
    display.Line("log line");
    display.Finish();
    EXPECT_EQ(out.str(),
              "download: 0% (0 of 100 bytes)\ndownload: 10% (10 of 100 bytes)\n"
              "download: 50% (55 of 100 bytes)\ndownload: 100% (100 of 100 bytes)\nlog line\n");
}

TEST(ProgressDisplay, ATerminalKeepsTheBarBelowTheLog) {
    std::ostringstream out;
    ProgressDisplay display(out, true, 40);
    display.Update(50, 100);
    display.Line("hello");
    display.Finish();
    std::string bar = ProgressDisplay::Bar(50, 100, 40);
    EXPECT_EQ(out.str(), "\r\033[K" + bar + "\r\033[Khello\n\r\033[K" + bar + "\r\033[K" + bar + "\n");
}

}  // namespace
