#include "config/paths.hpp"
#include "config/storage.hpp"
#include "config_test_support.hpp"
#include "util/file_io.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ombrix::config {
namespace {

using testing_support::data_file;
using testing_support::read_file;
using testing_support::ScopedEnv;
using testing_support::ScopedUmask;
using testing_support::TempDir;
using testing_support::write_file;

const std::string suffix = ". Using default configuration.\n";

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool is_symlink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string os_error(int error) {
    return std::strerror(error);
}

// text equals pattern, where each "…" in pattern stands for any text.
bool matches(std::string_view text, std::string_view pattern) {
    std::size_t gap = pattern.find("…");
    if (gap == std::string_view::npos) {
        return text == pattern;
    }
    std::string_view head = pattern.substr(0, gap);
    std::string_view rest = pattern.substr(gap + std::string_view("…").size());
    if (!text.starts_with(head)) {
        return false;
    }
    for (std::size_t at = head.size(); at <= text.size(); ++at) {
        if (matches(text.substr(at), rest)) {
            return true;
        }
    }
    return false;
}

// The names in a directory, sorted.
std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Loads from directory with standard error captured.
struct Loaded {
    Config config;
    std::string stderr_text;
};

Loaded load_capturing(const std::string& directory) {
    testing::internal::CaptureStderr();
    Config config = load_config(directory);
    return {config, testing::internal::GetCapturedStderr()};
}

Config changed_config() {
    Config config;
    config.appearance.theme = "nord";
    config.window.width = 1234;
    config.general.shell = "/bin/zsh";
    return config;
}

std::string written(const Config& config) {
    return config.to_toml().value();
}

// ---- load_config ---------------------------------------------------------------------------

TEST(LoadConfig, ReadsAndNormalisesWithoutTouchingTheFile) {
    TempDir dir;
    const std::string content = "[window]\nwidth = 100\n[appearance]\ncursor_shape = \"IBeam\"\n";
    write_file(dir / "config.toml", content);
    auto loaded = load_capturing(dir.path());
    Config expected;
    expected.window.width = 320;
    expected.appearance.cursor_shape = "IBeam";
    EXPECT_EQ(loaded.config, expected);
    EXPECT_EQ(loaded.stderr_text, "");
    EXPECT_EQ(read_file(dir / "config.toml"), content);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"config.toml"});
}

TEST(LoadConfig, FirstRunCreatesDirectoriesAndWritesDefaults) {
    TempDir dir;
    ScopedUmask umask(022);
    const std::string config_directory = dir / "a/b/ombrix";
    auto loaded = load_capturing(config_directory);
    EXPECT_EQ(loaded.config, Config::defaults());
    EXPECT_EQ(loaded.stderr_text, "");
    EXPECT_EQ(read_file(config_directory + "/config.toml"), data_file("defaults.toml"));
    EXPECT_EQ(entries(config_directory), std::vector<std::string>{"config.toml"});
    // 0777 and 0666 before the umask.
    EXPECT_EQ(mode_of(dir / "a"), 0755u);
    EXPECT_EQ(mode_of(config_directory), 0755u);
    EXPECT_EQ(mode_of(config_directory + "/config.toml"), 0644u);
}

TEST(LoadConfig, FirstRunFromTheEnvironment) {
    TempDir dir;
    ScopedEnv config_home("XDG_CONFIG_HOME", dir.path() + "/xdg");
    testing::internal::CaptureStderr();
    Config config = load_config();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(config, Config::defaults());
    EXPECT_EQ(read_file(dir / "xdg/ombrix/config.toml"), data_file("defaults.toml"));
}

TEST(LoadConfig, RelativeXdgConfigHomeIsIgnored) {
    TempDir dir;
    ScopedEnv home("HOME", dir.path());
    ScopedEnv config_home("XDG_CONFIG_HOME", "relative-xdg");
    ::mkdir((dir / ".config").c_str(), 0777);
    ::mkdir((dir / ".config/ombrix").c_str(), 0777);
    write_file(dir / ".config/ombrix/config.toml", "[appearance]\ntheme = \"from-home\"\n");
    EXPECT_EQ(load_config().appearance.theme, "from-home");
}

TEST(LoadConfig, FirstRunWhenSaveFailsStillGivesDefaults) {
    TempDir dir;
    write_file(dir / "file", "");
    auto loaded = load_capturing(dir / "file/ombrix");
    EXPECT_EQ(loaded.config, Config::defaults());
    EXPECT_EQ(loaded.stderr_text, "");
}

// config.toml variants that exist but are unusable: the warning, the defaults, and the file
// left as it was.
struct WarningCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* kind; // "read" or "parse"
    const char* error_part;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadWarnings : public testing::TestWithParam<WarningCase> {};

// Ends the test process if reading blocks, instead of hanging the whole test run. Standard
// error is being captured, so the reason goes to standard output.
extern "C" void on_read_timeout(int) {
    const char message[] = "load_config blocked on config.toml\n";
    (void)!::write(STDOUT_FILENO, message, sizeof message - 1);
    ::_exit(3);
}

std::string describe_file(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "missing";
    }
    if (S_ISREG(info.st_mode) && info.st_size < 65536) {
        return "file:" + read_file(path);
    }
    return "type:" + std::to_string(info.st_mode & S_IFMT) +
           " size:" + std::to_string(info.st_size);
}

TEST_P(LoadWarnings, WarnsAndUsesDefaults) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string path = dir / "config.toml";
    c.make(path);
    const std::string before = describe_file(path);

    ::signal(SIGALRM, on_read_timeout);
    ::alarm(10);
    auto loaded = load_capturing(dir.path());
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);

    EXPECT_EQ(loaded.config, Config::defaults());
    const std::string prefix = std::string("Warning: Failed to ") + c.kind + " " + path + ": ";
    EXPECT_TRUE(loaded.stderr_text.starts_with(prefix)) << loaded.stderr_text;
    EXPECT_TRUE(loaded.stderr_text.ends_with(suffix)) << loaded.stderr_text;
    EXPECT_NE(loaded.stderr_text.find(c.error_part), std::string::npos) << loaded.stderr_text;
    EXPECT_EQ(describe_file(path), before);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"config.toml"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadWarnings,
    testing::Values(
        WarningCase{
            "BrokenSyntax",
            [](const std::string& path) { write_file(path, data_file("broken_syntax.toml")); },
            "parse", "line 4"},
        WarningCase{"WrongType",
                    [](const std::string& path) { write_file(path, data_file("wrong_type.toml")); },
                    "parse", "`font_size`"},
        WarningCase{
            "WidthOutOfRange",
            [](const std::string& path) { write_file(path, "[window]\nwidth = 3000000000\n"); },
            "parse", "`width`"},
        WarningCase{"NotUtf8",
                    [](const std::string& path) { write_file(path, data_file("not_utf8.toml")); },
                    "read", "UTF-8"},
        // Each of these once crashed or misled the TOML library.
        WarningCase{"LongDottedKey",
                    [](const std::string& path) {
                        std::string line = "x";
                        for (int i = 0; i < 50000; ++i) {
                            line += ".a";
                        }
                        write_file(path, line + " = 1\n");
                    },
                    "parse", "refused"},
        WarningCase{"CombiningMarkAlone",
                    [](const std::string& path) { write_file(path, "\xcc\xad"); }, "parse",
                    "refused"},
        WarningCase{"Directory",
                    [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0777), 0); },
                    "read", "Is a directory"},
        // Without a writer, opening a FIFO for reading would wait for ever.
        WarningCase{"Fifo",
                    [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); },
                    "read", "regular file"},
        WarningCase{
            "CharacterDevice",
            [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
            "read", "regular file"},
        // A sparse file: big, but costs no disk space.
        WarningCase{"HugeFile",
                    [](const std::string& path) {
                        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
                        ASSERT_GE(fd, 0);
                        ASSERT_EQ(::ftruncate(fd, 16 * 1024 * 1024), 0);
                        ::close(fd);
                    },
                    "read", "too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// The warning line exactly, for one case of each kind.
TEST(LoadConfig, ParseWarningLine) {
    TempDir dir;
    write_file(dir / "config.toml", "[window]\nwidth = \"wide\"\n");
    auto loaded = load_capturing(dir.path());
    EXPECT_EQ(loaded.stderr_text, "Warning: Failed to parse " + (dir / "config.toml") +
                                      ": invalid type for key `width` in table `window`: expected "
                                      "a 32-bit integer, found a string (line 2, column 9)" +
                                      suffix);
}

TEST(LoadConfig, ReadWarningLine) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "config.toml").c_str(), 0777), 0);
    auto loaded = load_capturing(dir.path());
    EXPECT_EQ(loaded.stderr_text, "Warning: Failed to read " + (dir / "config.toml") + ": " +
                                      os_error(EISDIR) + suffix);
}

// A directory in place of config.toml: read warning at start, and every save then fails at
// the rename, leaving no temporary file behind.
TEST(LoadConfig, DirectoryConfigFileMakesLaterSavesFailAtRename) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "config.toml").c_str(), 0777), 0);
    (void)load_capturing(dir.path());
    auto saved = save_config(changed_config(), dir.path());
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(
        matches(saved.error(), "Failed to atomically replace config file: …" + os_error(EISDIR)))
        << saved.error();
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"config.toml"});
}

// After falling back from a broken file, the next save replaces it with a valid one.
TEST(LoadConfig, SaveAfterParseFailureRepairsTheFile) {
    TempDir dir;
    write_file(dir / "config.toml", data_file("broken_syntax.toml"));
    Config config = load_capturing(dir.path()).config;
    config.window.width = 1500;
    ASSERT_TRUE(save_config(config, dir.path()).has_value());
    auto loaded = load_capturing(dir.path());
    EXPECT_EQ(loaded.stderr_text, "");
    EXPECT_EQ(loaded.config, config);
}

// ---- save_config ---------------------------------------------------------------------------

TEST(SaveConfig, SaveThenLoadGivesTheSameRecord) {
    TempDir dir;
    Config config = changed_config();
    config.general.working_directory = "";
    config.appearance.opacity = 0.75;
    ASSERT_TRUE(save_config(config, dir.path()).has_value());
    EXPECT_EQ(read_file(dir / "config.toml"), written(config));
    EXPECT_EQ(load_capturing(dir.path()).config, config);
}

TEST(SaveConfig, ReplacesTheFileByRename) {
    TempDir dir;
    ASSERT_TRUE(save_config(Config::defaults(), dir.path()).has_value());
    // A reader holding the old file keeps seeing the complete old content.
    ASSERT_EQ(::link((dir / "config.toml").c_str(), (dir / "old-view").c_str()), 0);
    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    EXPECT_EQ(read_file(dir / "old-view"), data_file("defaults.toml"));
    EXPECT_EQ(read_file(dir / "config.toml"), written(changed_config()));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"config.toml", "old-view"}));
}

TEST(SaveConfig, WorksWithoutFlush) {
    TempDir dir;
    ASSERT_TRUE(save_config(changed_config(), dir.path(), false).has_value());
    EXPECT_EQ(read_file(dir / "config.toml"), written(changed_config()));
}

// Each failing step returns its own text and leaves config.toml as it was.
struct SaveErrorCase {
    const char* name;
    // Prepares the temporary directory and returns the config directory to save into.
    std::function<std::string(const TempDir&)> setup;
    Config config;
    // The expected error text, given the config directory; "…" stands for any text.
    std::function<std::string(const std::string&)> expected;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const SaveErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveErrors : public testing::TestWithParam<SaveErrorCase> {};

TEST_P(SaveErrors, ReportsTheFailingStep) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string directory = c.setup(dir);
    const std::string before = describe_file(directory + "/config.toml");
    testing::internal::CaptureStderr();
    auto saved = save_config(c.config, directory);
    // Save failures are returned, never printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(matches(saved.error(), c.expected(directory))) << saved.error();
    EXPECT_EQ(describe_file(directory + "/config.toml"), before);
}

Config invalid_utf8_config() {
    Config config;
    config.general.shell = "/opt/caf\xe9/sh";
    return config;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveErrors,
    testing::Values(
        SaveErrorCase{"ConfigDirIsAFile",
                      [](const TempDir& dir) {
                          write_file(dir / "ombrix", "not a directory");
                          return dir / "ombrix";
                      },
                      Config{},
                      [](const std::string& d) {
                          return "Failed to create config directory " + d + ": " +
                                 os_error(ENOTDIR);
                      }},
        SaveErrorCase{"ParentIsAFile",
                      [](const TempDir& dir) {
                          write_file(dir / "config", "");
                          return dir / "config/ombrix";
                      },
                      Config{},
                      [](const std::string& d) {
                          return "Failed to create config directory " + d + ": " +
                                 os_error(ENOTDIR);
                      }},
        SaveErrorCase{
            "NameTooLong",
            [](const TempDir& dir) { return dir / (std::string(300, 'x') + "/ombrix"); }, Config{},
            [](const std::string& d) {
                return "Failed to create config directory " + d + ": " + os_error(ENAMETOOLONG);
            }},
        SaveErrorCase{"NotUtf8", [](const TempDir& dir) { return dir / "fresh"; },
                      invalid_utf8_config(),
                      [](const std::string&) {
                          return std::string("Failed to serialize config: the value of key "
                                             "`shell` in table `general` is not valid UTF-8");
                      }},
        SaveErrorCase{"ConfigFileIsAnEmptyDirectory",
                      [](const TempDir& dir) {
                          ::mkdir((dir / "config.toml").c_str(), 0777);
                          return dir.path();
                      },
                      Config{},
                      [](const std::string&) {
                          return "Failed to atomically replace config file: …" + os_error(EISDIR);
                      }},
        SaveErrorCase{"ConfigFileIsAFullDirectory",
                      [](const TempDir& dir) {
                          ::mkdir((dir / "config.toml").c_str(), 0777);
                          write_file(dir / "config.toml/inside", "x");
                          return dir.path();
                      },
                      Config{},
                      [](const std::string&) {
                          return "Failed to atomically replace config file: …" + os_error(EISDIR);
                      }},
        // The link target's name is legal but the temporary name beside it is not.
        SaveErrorCase{"LinkTargetTooLongForTemporaryName",
                      [](const TempDir& dir) {
                          std::string target = std::string(253, 't');
                          write_file(dir / target, "[window]\nwidth = 1000\n");
                          ::symlink(target.c_str(), (dir / "config.toml").c_str());
                          return dir.path();
                      },
                      Config{},
                      [](const std::string&) {
                          return "Failed to atomically replace config file: …" +
                                 os_error(ENAMETOOLONG);
                      }},
        // A dangling link into a directory that does not exist: the link is kept, not
        // replaced by a plain file.
        SaveErrorCase{"DanglingLinkIntoMissingDirectory",
                      [](const TempDir& dir) {
                          ::symlink("missing/config.toml", (dir / "config.toml").c_str());
                          return dir.path();
                      },
                      Config{},
                      [](const std::string&) {
                          return "Failed to atomically replace config file: …" + os_error(ENOENT);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveConfig, FailedCreateWritesNothing) {
    TempDir dir;
    write_file(dir / "config", "");
    ASSERT_FALSE(save_config(Config{}, dir / "config/ombrix").has_value());
    EXPECT_EQ(read_file(dir / "config"), "");
}

TEST(SaveConfig, FailedSerializeWritesNothing) {
    TempDir dir;
    ASSERT_FALSE(save_config(invalid_utf8_config(), dir.path()).has_value());
    EXPECT_FALSE(exists(dir / "config.toml"));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{});
}

// ---- config.toml as a symbolic link (dotfile managers) -------------------------------------

TEST(SaveConfig, RelativeLinkIsKeptAndItsTargetUpdated) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "dotfiles").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((dir / "ombrix").c_str(), 0777), 0);
    write_file(dir / "dotfiles/ombrix.toml", "[appearance]\ntheme = \"linked\"\n");
    ASSERT_EQ(::symlink("../dotfiles/ombrix.toml", (dir / "ombrix/config.toml").c_str()), 0);

    auto loaded = load_capturing(dir / "ombrix");
    EXPECT_EQ(loaded.config.appearance.theme, "linked");
    loaded.config.window.width = 1111;
    ASSERT_TRUE(save_config(loaded.config, dir / "ombrix").has_value());

    EXPECT_TRUE(is_symlink(dir / "ombrix/config.toml"));
    EXPECT_EQ(read_file(dir / "dotfiles/ombrix.toml"), written(loaded.config));
    EXPECT_EQ(entries(dir / "dotfiles"), std::vector<std::string>{"ombrix.toml"});
    EXPECT_EQ(entries(dir / "ombrix"), std::vector<std::string>{"config.toml"});
}

TEST(SaveConfig, LinkChainIsFollowedToTheEnd) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "a").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((dir / "b").c_str(), 0777), 0);
    write_file(dir / "b/real.toml", "");
    // config.toml -> absolute a/middle.toml -> relative ../b/real.toml
    ASSERT_EQ(::symlink((dir / "a/middle.toml").c_str(), (dir / "config.toml").c_str()), 0);
    ASSERT_EQ(::symlink("../b/real.toml", (dir / "a/middle.toml").c_str()), 0);

    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    EXPECT_TRUE(is_symlink(dir / "config.toml"));
    EXPECT_TRUE(is_symlink(dir / "a/middle.toml"));
    EXPECT_EQ(read_file(dir / "b/real.toml"), written(changed_config()));
    EXPECT_EQ(load_capturing(dir.path()).config, changed_config());
}

// A dangling link counts as a missing file at start-up; the first-run save creates the file
// the link names, so the link starts working.
TEST(SaveConfig, DanglingLinkGetsItsTargetCreated) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "dotfiles").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((dir / "ombrix").c_str(), 0777), 0);
    ASSERT_EQ(::symlink("../dotfiles/not-yet.toml", (dir / "ombrix/config.toml").c_str()), 0);

    auto loaded = load_capturing(dir / "ombrix");
    EXPECT_EQ(loaded.config, Config::defaults());
    EXPECT_EQ(loaded.stderr_text, "");
    EXPECT_TRUE(is_symlink(dir / "ombrix/config.toml"));
    EXPECT_EQ(read_file(dir / "dotfiles/not-yet.toml"), data_file("defaults.toml"));
}

TEST(SaveConfig, LinkedDirectoryIsUsedAsIs) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0777), 0);
    ASSERT_EQ(::symlink("real", (dir / "ombrix").c_str()), 0);
    ASSERT_TRUE(save_config(changed_config(), dir / "ombrix").has_value());
    EXPECT_TRUE(is_symlink(dir / "ombrix"));
    EXPECT_EQ(read_file(dir / "real/config.toml"), written(changed_config()));
}

// ---- links that a save must not replace -------------------------------------------------

struct LinkCase {
    const char* name;
    // Makes dir/config.toml a link; returns the path whose kind must survive a save, or ""
    // when it cannot be made here.
    std::function<std::string(const TempDir&)> make;
    // A save writes through the link; otherwise start-up warns once and saves are refused.
    bool saves;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// The kind and, for a regular file, the content, without following a final link.
std::string kind_of(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "missing";
    }
    return "type:" + std::to_string(info.st_mode & S_IFMT) +
           (S_ISREG(info.st_mode) ? " " + read_file(path) : std::string());
}

class ConfigLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(ConfigLinks, OnlyRegularTargetsAreReplaced) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string config = dir / "config.toml";
    const std::string target = c.make(dir);
    if (target.empty()) {
        GTEST_SKIP() << "no permission to make the file";
    }
    const std::string target_before = kind_of(target);

    auto loaded = load_capturing(dir.path());
    EXPECT_EQ(loaded.config, Config::defaults());
    if (c.saves) {
        EXPECT_EQ(loaded.stderr_text, "");
    } else {
        // One line, naming the file and saying that nothing will be saved.
        EXPECT_TRUE(matches(loaded.stderr_text, "Warning: Failed to read " + config +
                                                    ": …, settings will not be saved. Using "
                                                    "default configuration.\n"))
            << loaded.stderr_text;
    }

    testing::internal::CaptureStderr();
    auto saved = save_config(changed_config(), dir.path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(saved.has_value(), c.saves);
    EXPECT_TRUE(is_symlink(config));
    if (c.saves) {
        EXPECT_EQ(read_file(target), written(changed_config()));
    } else {
        EXPECT_EQ(kind_of(target), target_before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigLinks,
    testing::Values(
        LinkCase{"RegularFile",
                 [](const TempDir& dir) {
                     write_file(dir / "real.toml", "# mine\n");
                     EXPECT_EQ(::symlink("real.toml", (dir / "config.toml").c_str()), 0);
                     return dir / "real.toml";
                 },
                 true},
        LinkCase{"Fifo",
                 [](const TempDir& dir) {
                     EXPECT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
                     EXPECT_EQ(::symlink("pipe", (dir / "config.toml").c_str()), 0);
                     return dir / "pipe";
                 },
                 false},
        // A device node of our own: a save through a link to /dev/null, as root, would
        // replace the system's /dev/null, which no test may risk.
        LinkCase{"CharacterDevice",
                 [](const TempDir& dir) {
                     if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
                         return std::string();
                     }
                     EXPECT_EQ(::symlink("null", (dir / "config.toml").c_str()), 0);
                     return dir / "null";
                 },
                 false},
        LinkCase{"Directory",
                 [](const TempDir& dir) {
                     EXPECT_EQ(::mkdir((dir / "folder").c_str(), 0777), 0);
                     EXPECT_EQ(::symlink("folder", (dir / "config.toml").c_str()), 0);
                     return dir / "folder";
                 },
                 false},
        LinkCase{"ChainToFifo",
                 [](const TempDir& dir) {
                     EXPECT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
                     EXPECT_EQ(::symlink("middle", (dir / "config.toml").c_str()), 0);
                     EXPECT_EQ(::symlink(dir.path().c_str(), (dir / "sub").c_str()), 0);
                     EXPECT_EQ(::symlink("sub/pipe", (dir / "middle").c_str()), 0);
                     return dir / "pipe";
                 },
                 false},
        LinkCase{"Loop",
                 [](const TempDir& dir) {
                     EXPECT_EQ(::symlink("other.toml", (dir / "config.toml").c_str()), 0);
                     EXPECT_EQ(::symlink("config.toml", (dir / "other.toml").c_str()), 0);
                     return dir / "other.toml";
                 },
                 false},
        LinkCase{"SelfLoop",
                 [](const TempDir& dir) {
                     EXPECT_EQ(::symlink("config.toml", (dir / "config.toml").c_str()), 0);
                     return dir / "config.toml";
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the temporary file ------------------------------------------------------------------

// Whatever lies beside config.toml under a predictable temporary name is neither written
// through nor used.
TEST(SaveConfig, PlantedTemporaryFilesAreLeftAlone) {
    TempDir dir;
    write_file(dir / "victim", "precious\n");
    const std::string planted[] = {"config.toml.tmp", "config.toml.XXXXXX", "config.toml.bak"};
    for (const std::string& name : planted) {
        ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / name).c_str()), 0);
    }
    write_file(dir / "config.toml", "");
    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    EXPECT_EQ(read_file(dir / "victim"), "precious\n");
    EXPECT_EQ(read_file(dir / "config.toml"), written(changed_config()));
    for (const std::string& name : planted) {
        EXPECT_TRUE(is_symlink(dir / name)) << name;
    }
    EXPECT_EQ(entries(dir.path()).size(), 5u);
}

// What a save killed between writing and renaming leaves behind goes at the next start, and
// nothing else does.
TEST(LoadConfig, SweepsStaleTemporaryFilesOfInterruptedSaves) {
    TempDir dir;
    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    auto age = [&](const std::string& name, int seconds) {
        const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    write_file(dir / "config.toml.Ab3dE9", "[window]\nwidth = 1\n");
    age("config.toml.Ab3dE9", 3600);
    write_file(dir / "config.toml.fresh1", "being written by another start\n");
    write_file(dir / "config.toml.bakbak", "old, but not of this user");
    age("config.toml.bakbak", 3600);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "config.toml.bakbak").c_str(), 12345, 12345), 0);
    }
    // Not the temporary pattern, or not a plain file: left alone however old.
    write_file(dir / "config.toml.bak", "the user's copy");
    age("config.toml.bak", 3600);
    write_file(dir / "config.toml.toolong", "x");
    age("config.toml.toolong", 3600);
    write_file(dir / "victim", "precious\n");
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "config.toml.Link99").c_str()), 0);
    age("config.toml.Link99", 3600);

    EXPECT_EQ(load_config(dir.path()), changed_config());
    EXPECT_FALSE(std::filesystem::exists(dir / "config.toml.Ab3dE9"));
    EXPECT_TRUE(std::filesystem::exists(dir / "config.toml.fresh1"));
    EXPECT_EQ(std::filesystem::exists(dir / "config.toml.bakbak"), root);
    EXPECT_TRUE(std::filesystem::exists(dir / "config.toml.bak"));
    EXPECT_TRUE(std::filesystem::exists(dir / "config.toml.toolong"));
    EXPECT_TRUE(is_symlink(dir / "config.toml.Link99"));
    EXPECT_EQ(read_file(dir / "victim"), "precious\n");
}

// Two savers at once never leave a reader an empty or mixed file.
TEST(SaveConfig, ConcurrentSaversAlwaysLeaveACompleteFile) {
    TempDir dir;
    ASSERT_TRUE(save_config(Config::defaults(), dir.path()).has_value());
    std::atomic<int> running{2};
    auto saver = [&](int width) {
        Config config = changed_config();
        for (int i = 0; i < 300; ++i) {
            config.window.width = width + i;
            config.general.shell = std::string(static_cast<std::size_t>(i % 50), 'x');
            EXPECT_TRUE(save_config(config, dir.path(), false).has_value());
        }
        --running;
    };
    std::thread first(saver, 1000);
    std::thread second(saver, 2000);
    int reads = 0;
    int bad = 0;
    while (running > 0 || reads == 0) {
        auto text = util::read_text_file(dir / "config.toml");
        if (!text || text->empty() || !Config::from_toml(*text)) {
            ++bad;
        }
        ++reads;
    }
    first.join();
    second.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"config.toml"});
}

TEST(SaveConfig, KeepsTheFileMode) {
    for (auto [file_mode, mask] :
         {std::pair<mode_t, mode_t>{0600, 022}, {0640, 077}, {0664, 022}}) {
        TempDir dir;
        ScopedUmask umask(mask);
        write_file(dir / "config.toml", "");
        ASSERT_EQ(::chmod((dir / "config.toml").c_str(), file_mode), 0);
        ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
        EXPECT_EQ(mode_of(dir / "config.toml"), file_mode) << std::oct << file_mode;
    }
}

// ---- a config.toml that did not load is kept before it is replaced -------------------------

struct UnusableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool needs_permissions = false;
};

void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableConfig : public testing::TestWithParam<UnusableCase> {};

// The bytes of a file, read as root would, whatever its permissions.
std::string raw_content(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    ::chmod(path.c_str(), 0600);
    std::string content = read_file(path);
    ::chmod(path.c_str(), info.st_mode & 07777);
    return content;
}

TEST_P(UnusableConfig, IsKeptAsBackupBeforeTheFirstSave) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string path = dir / "config.toml";
    c.make(path);
    if (c.needs_permissions && ::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string original = raw_content(path);
    // The user's own good copy, and an earlier backup: neither may be replaced.
    write_file(path + ".bak", "the user's good copy");
    write_file(path + ".bak.1", "an older backup");

    auto loaded = load_capturing(dir.path());
    EXPECT_EQ(loaded.config, Config::defaults());
    EXPECT_NE(loaded.stderr_text, "");

    testing::internal::CaptureStderr();
    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Kept the unusable " + path + " as " + path + ".bak.2.\n");
    EXPECT_EQ(raw_content(path + ".bak.2"), original);
    EXPECT_EQ(read_file(path + ".bak"), "the user's good copy");
    EXPECT_EQ(read_file(path + ".bak.1"), "an older backup");
    EXPECT_EQ(load_capturing(dir.path()).config, changed_config());

    // The file now loads: later saves make no backup.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(save_config(Config::defaults(), dir.path()).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(raw_content(path + ".bak.2"), original);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak.3"));
}

TEST(UnusableConfigBackup, TakesTheFirstFreeName) {
    TempDir dir;
    const std::string path = dir / "config.toml";
    write_file(path, data_file("broken_syntax.toml"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Kept the unusable " + path + " as " + path + ".bak.\n");
    EXPECT_EQ(read_file(path + ".bak"), data_file("broken_syntax.toml"));

    // A second unusable file later gets its own backup beside the first.
    write_file(path, data_file("wrong_type.toml"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(save_config(changed_config(), dir.path()).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Kept the unusable " + path + " as " + path + ".bak.1.\n");
    EXPECT_EQ(read_file(path + ".bak"), data_file("broken_syntax.toml"));
    EXPECT_EQ(read_file(path + ".bak.1"), data_file("wrong_type.toml"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableConfig,
    testing::Values(UnusableCase{"BrokenSyntax",
                                 [](const std::string& path) {
                                     write_file(path, data_file("broken_syntax.toml"));
                                 }},
                    UnusableCase{"WrongType",
                                 [](const std::string& path) {
                                     write_file(path, data_file("wrong_type.toml"));
                                 }},
                    UnusableCase{"NotUtf8",
                                 [](const std::string& path) {
                                     write_file(path, data_file("not_utf8.toml"));
                                 }},
                    UnusableCase{"TooLarge",
                                 [](const std::string& path) {
                                     write_file(path,
                                                "# " + std::string(2 * 1024 * 1024, 'x') + "\n");
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the user cannot read, or has made read-only, is theirs to protect: no save replaces
// it, and the start says once that settings will not be saved.
TEST(SaveConfig, UnreadableOrReadOnlyFileIsNeverReplaced) {
    struct Case {
        const char* name;
        mode_t mode;
    };
    for (const Case& c :
         {Case{"unreadable", 0000}, Case{"read-only", 0444}, Case{"write-only", 0200}}) {
        const bool root = ::geteuid() == 0;
        if (root && c.mode != 0444) {
            continue; // root reads and writes whatever the mode says
        }
        TempDir dir;
        const std::string path = dir / "config.toml";
        write_file(path, "[window]\nwidth = 1000\n");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);

        auto loaded = load_capturing(dir.path());
        EXPECT_NE(loaded.stderr_text.find("settings will not be saved"), std::string::npos)
            << c.name << ": " << loaded.stderr_text;

        auto saved = save_config(changed_config(), dir.path());
        EXPECT_FALSE(saved.has_value()) << c.name;
        EXPECT_EQ(mode_of(path), c.mode) << c.name;
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(read_file(path), "[window]\nwidth = 1000\n") << c.name;
        EXPECT_EQ(entries(dir.path()).size(), 1u) << c.name << ": no backup, no temporary";
    }
}

// What the first window says when saves cannot reach the file.
TEST(SaveConfig, SaysWhySettingsAreNotSaved) {
    const bool root = ::geteuid() == 0;
    {
        TempDir dir;
        EXPECT_EQ(why_settings_are_not_saved(dir.path()), std::nullopt) << "no file yet";
        write_file(dir / "config.toml", "");
        EXPECT_EQ(why_settings_are_not_saved(dir.path()), std::nullopt);
        ASSERT_EQ(::chmod((dir / "config.toml").c_str(), 0444), 0);
        EXPECT_EQ(why_settings_are_not_saved(dir.path()), dir / "config.toml" + " is read-only");
        if (!root) {
            ASSERT_EQ(::chmod((dir / "config.toml").c_str(), 0), 0);
            EXPECT_EQ(why_settings_are_not_saved(dir.path()),
                      dir / "config.toml" + " cannot be read");
        }
    }
    {
        TempDir dir;
        ASSERT_EQ(::symlink("config.toml", (dir / "config.toml").c_str()), 0);
        auto why = why_settings_are_not_saved(dir.path());
        ASSERT_TRUE(why.has_value());
        EXPECT_NE(why->find("cannot be replaced"), std::string::npos) << *why;
    }
    if (!root) {
        TempDir dir;
        write_file(dir / "config.toml", "");
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        EXPECT_EQ(why_settings_are_not_saved(dir.path()),
                  "the folder " + dir.path() + " cannot be written");
        ::chmod(dir.path().c_str(), 0755);
    }
}

TEST(SaveConfig, FileThatLoadedIsNeverBackedUp) {
    TempDir dir;
    write_file(dir / "config.toml", "[window]\nwidth = 1000\n");
    Config config = load_capturing(dir.path()).config;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(save_config(config, dir.path()).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"config.toml"});
}

} // namespace
} // namespace ombrix::config
