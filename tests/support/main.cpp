// The tests' main: every test process works in a fresh temporary directory,
// so that the files the framework writes there (vorl.log, zumbrina.cfg) never
// mix between tests running side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Child processes of death tests re-run main; a "threadsafe" death test
    // re-executes the binary, so it starts in a directory of its own as well.
    testing::GTEST_FLAG(death_test_style) = "threadsafe";

    std::string pattern = (std::filesystem::temp_directory_path() / "vorl-case.XXXXXX").string();
    char *dir = mkdtemp(pattern.data());
    if (!dir || chdir(dir) != 0) {
        perror("vorl tests: cannot make a working directory");
        return 1;
    }
    int result = RUN_ALL_TESTS();
    if (chdir("/") == 0)
        std::filesystem::remove_all(dir);
    return result;
}
