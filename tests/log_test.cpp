// The log file and the fatal-error path.
#include "e2e.h"
#include "log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

// True when the file can be opened for reading.
static bool exists(const char *path)
{
    return std::ifstream(path).good();
}

// The stamp is the date, then the time, then a fraction of six zeros, then a space that separates
// it from the message.
static const char *STAMP = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.000000 )";

TEST(Log, FirstMessageStartsTheDefaultFileWithItsHeader)
{
    // With no file chosen, the first message goes to vorl.log: first the header line, then the
    // stamp, then the formatted text.
    vorl_log("hello %d\n", 42);
    std::string text = e2e::read_file("vorl.log");
    std::regex expected(std::string(R"(\*\*\*\*\*\*\* new log \*\*\*\*\*\*\*\n)") + STAMP + "hello 42\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(Log, AppendFinishesTheLineWithoutAStamp)
{
    vorl_log_set_file("pieces.log");
    // Only vorl_log writes a stamp; the two appends finish the same line, so the three pieces end
    // up as one stamped line.
    vorl_log("vorl_sound_load %s..", "data/sho.wav");
    vorl_log_append(" [memory %d] ", 1234);
    vorl_log_append("success.\n");
    std::string text = e2e::read_file("pieces.log");
    EXPECT_TRUE(std::regex_match(text, std::regex(std::string(STAMP) +
                                                  R"(vorl_sound_load data/sho\.wav\.\. \[memory 1234\] success\.\n)")))
        << text;
}

TEST(Log, TimeStampIsUtcWithAZeroFraction)
{
    char stamp[64];
    // The expected string is fixed, so the stamp must not depend on the local time zone.
    vorl_log_time_stamp(1167987845L, stamp, sizeof stamp); // 2007-01-05 09:04:05 UTC
    EXPECT_STREQ(stamp, "2007/01/05 09:04:05.000000 ");
}

TEST(Log, NumberedLogsNeverOverwrite)
{
    std::ofstream("base0000.log") << "old 0\n";
    std::ofstream("base0001.log") << "old 1\n";
    // base0000.log and base0001.log already exist, so the new log takes the next free number,
    // base0002.log, and writes only its header there.
    vorl_log_new("base", 1);
    EXPECT_STREQ(vorl_log_get_name(), "base0002.log");
    EXPECT_EQ(e2e::read_file("base0002.log"), "******* new log *******\n");
    EXPECT_EQ(e2e::read_file("base0000.log"), "old 0\n");
    EXPECT_EQ(e2e::read_file("base0001.log"), "old 1\n");
}

TEST(Log, SetFileEmptiesAndSetNameKeeps)
{
    std::ofstream("kept.log") << "earlier\n";
    std::ofstream("emptied.log") << "earlier\n";
    // vorl_log_set_name switches the file and keeps what it already holds, while vorl_log_set_file
    // below empties it; neither one creates vorl.log.
    vorl_log_set_name("kept.log");
    vorl_log_append("more\n");
    EXPECT_EQ(e2e::read_file("kept.log"), "earlier\nmore\n");
    vorl_log_set_file("emptied.log");
    EXPECT_EQ(e2e::read_file("emptied.log"), "");
    EXPECT_FALSE(exists("vorl.log"));
}

TEST(Log, UnwritableFileLosesTheMessageQuietly)
{
    // The folder does not exist, so the message is dropped, no file appears and the test goes on.
    vorl_log_set_name("no-such-folder/x.log");
    vorl_log("dropped\n");
    EXPECT_FALSE(exists("no-such-folder/x.log"));
}

// The "handled:" prefix shows in the death test that this handler ran in place of the default one.
static int quiet_handler(const char *message)
{
    fprintf(stderr, "handled: %s\n", message);
    return 1;
}

TEST(LogDeathTest, FatalPrintsTheMessageAndAborts)
{
    vorl_set_error_handler(vorl_default_error_handler);
    // The default handler writes the formatted message and a newline to stderr, and the process
    // then dies with SIGABRT.
    EXPECT_EXIT(vorl_fatal("Error in install_mouse: %s", "no mouse"), testing::KilledBySignal(SIGABRT),
                "^Error in install_mouse: no mouse\n$");
}

TEST(LogDeathTest, FatalGoesToTheLastInstalledHandlerAndIsCut)
{
    vorl_set_error_handler(vorl_default_error_handler);
    // The handler installed last is the one used, and the 2000-character message reaches it cut to
    // 1023 characters.
    vorl_set_error_handler(quiet_handler);
    std::string long_text(2000, 'x');
    EXPECT_EXIT(vorl_fatal("%s", long_text.c_str()), testing::KilledBySignal(SIGABRT),
                "^handled: x{1023}\n$");
}

TEST(LogDeathTest, FatalIsNotLogged)
{
    vorl_log_set_file("fatal.log");
    // vorl_set_file has just emptied fatal.log, so any line that vorl_fatal wrote to the log would
    // show up here.
    EXPECT_DEATH(vorl_fatal("boom"), "boom");
    EXPECT_EQ(e2e::read_file("fatal.log"), "");
}
