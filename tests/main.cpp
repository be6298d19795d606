// The tests' own entry point: no test may reach for a real display or sound card, whether
// CTest, a shell or a debugger starts it (a developer's own setting still wins), nor for the
// player's saved game: the game and its windows keep their data in a folder of the run's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string data = (std::filesystem::temp_directory_path() /
                        ("huedrop-test-data-" + std::to_string(getpid())))
                           .string();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return result;
}
