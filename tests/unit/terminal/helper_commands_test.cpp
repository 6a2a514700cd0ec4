/*
 * Tests the helper scripts and how they are installed. write_helper_commands creates the directory
 * and writes three executable scripts and two 0644 start-up files. It replaces wrong files by
 * renaming new ones in, and refuses a linked, foreign or unwritable directory with an error text.
 * The scripts are also run through /bin/sh to check their output and dispatch.
 * install_helper_commands chooses XDG_DATA_HOME/ombrix/bin, writes once per directory per process,
 * and warns once on refusal. entries_of, permissions_of and is_plain_file inspect the results with
 * readdir and lstat.
 */
#include "temp_dir.hpp"
#include "terminal/helper_commands.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::terminal {
namespace {

using testing::make_dirs;
using testing::make_symlink;
using testing::read_file;
using testing::ScopedEnv;
using testing::ScopedUmask;
using testing::TempDir;
using testing::write_file;

// Ends every item with a newline, so {"a", "b"} gives "a\nb\n" and each expected script ends in a
// newline.
std::string lines(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* item : items) {
        text += item;
        text += '\n';
    }
    return text;
}

// The scripts as the user's shell must see them: backslash sequences are literal characters.
const std::string expected_specs = lines({
    "#!/bin/sh",
    "printf \"\\033[1;36mOmbrix System Specifications\\033[0m\\n\"",
    "printf \"  \\033[36mOS:\\033[0m Linux $(uname -m)\\n\"",
    "printf \"  \\033[36mHost:\\033[0m Zelvane Terminal (Ombrix) v0.1.4\\n\"",
    "printf \"  \\033[36mToolkit:\\033[0m GTK4 & Libadwaita\\n\"",
    "printf \"  \\033[36mTerminal Engine:\\033[0m VTE (Virtual Terminal Emulator)\\n\"",
    "printf \"  \\033[36mShell:\\033[0m $SHELL\\n\"",
});

// Spaces pad the theme names so that the descriptions line up.
const std::string expected_themes = lines({
    "#!/bin/sh",
    "printf \"\\033[1;36mAvailable Ombrix Built-in Themes:\\033[0m\\n\"",
    "printf \"  1. \\033[1mkitty-dark\\033[0m       (Default Modern Dark)\\n\"",
    "printf \"  2. \\033[1mnord\\033[0m             (Arctic Blue Dark)\\n\"",
    "printf \"  3. \\033[1mdracula\\033[0m          (Vampire Violet)\\n\"",
    "printf \"  4. \\033[1mcatppuccin-mocha\\033[0m (Warm Pastel Dark)\\n\"",
    "printf \"  5. \\033[1mgruvbox-dark\\033[0m     (Retro Warm Dark)\\n\"",
    "printf \"  6. \\033[1mtokyo-night\\033[0m      (Neon Cyberpunk)\\n\"",
    "printf \"  7. \\033[1mone-dark\\033[0m         (Atom Vibrant Dark)\\n\"",
    "printf \"  8. \\033[1mkanagawa\\033[0m         (Japanese Ink Dark)\\n\\n\"",
    "printf \"\\033[2mChange themes via Sidebar dropdown or Preferences (Ctrl+,)\\033[0m\\n\"",
});

const std::string expected_ombrix = lines({
    "#!/bin/sh",
    "case \"$1\" in",
    "specs) specs ;;",
    "themes) themes ;;",
    // Options belong to the program this script shadows on PATH.
    "-*) IFS=:; set -f; p=; for d in $PATH; do [ \"$d\" = \"${0%/*}\" ] || p=$p${p:+:}$d; done; "
    "PATH=$p; exec ombrix \"$@\" ;;",
    "*) printf \"Ombrix (Zelvane Terminal) v0.1.4\\nCommands: specs, themes, clear\\n\" ;;",
    "esac",
});

// An unopenable directory gives an empty set, the same as an empty one. "." and ".." are skipped
// so that sets compare directly.
std::set<std::string> entries_of(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* handle = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(handle)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        ::closedir(handle);
    }
    return names;
}

// lstat reports a link's own mode, not its target's. Masking with 07777 drops the file-type bits.
// On failure the EXPECT records it and the zeroed mode comes back.
mode_t permissions_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// lstat makes a link false even when it points at a regular file.
bool is_plain_file(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The texts written to disk must match the expected strings character for character.
TEST(HelperScripts, TextsAreExact) {
    EXPECT_EQ(specs_script, expected_specs);
    EXPECT_EQ(themes_script, expected_themes);
    EXPECT_EQ(ombrix_script, expected_ombrix);
}

TEST(HelperScripts, ThemeDescriptionsLineUp) {
    // Every "(" of the theme list stands in the same column.
    std::size_t column = std::string::npos;
    std::size_t start = 0;
    int theme_lines = 0;
    // Walks the text line by line up to each newline.
    for (std::size_t end; (end = expected_themes.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = expected_themes.substr(start, end - start);
        // Theme lines carry a backslash, "033" and "[1m" as literal characters, since the script
        // text holds them unexpanded.
        if (line.find(". \\033[1m") == std::string::npos) {
            continue;
        }
        ++theme_lines;
        std::size_t paren = line.find('(');
        if (column == std::string::npos) {
            column = paren;
        }
        EXPECT_EQ(paren, column) << line;
    }
    // Counting the lines proves that the filter matched all eight theme lines and not none.
    EXPECT_EQ(theme_lines, 8);
}

TEST(WriteHelperCommands, CreatesMissingDirectoriesAndWritesExecutableScripts) {
    // Scripts must end 0755 under any umask, so their modes cannot be left to the mask. The
    // directory follows it: with 077 it is 0700.
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        ScopedUmask umask(mask);
        TempDir data;
        // Several missing levels must be created.
        const std::string dir = data / "deep/ombrix/bin";
        write_helper_commands(dir);

        // Exactly these five names: no temporary files are left behind.
        EXPECT_EQ(entries_of(dir), (std::set<std::string>{"specs", "themes", "ombrix",
                                                          ".sh_startup", ".bash_startup"}));
        EXPECT_EQ(read_file(dir + "/specs"), expected_specs);
        EXPECT_EQ(read_file(dir + "/themes"), expected_themes);
        EXPECT_EQ(read_file(dir + "/ombrix"), expected_ombrix);
        for (const char* name : {"specs", "themes", "ombrix"}) {
            EXPECT_EQ(permissions_of(dir + "/" + name), 0755u) << name;
        }
        // The start-up files are read by shells, never run as commands.
        for (const char* name : {".sh_startup", ".bash_startup"}) {
            EXPECT_EQ(permissions_of(dir + "/" + name), 0644u) << name;
        }
        // The directory itself follows the creation mask.
        EXPECT_EQ(permissions_of(dir), 0777u & ~mask);
    }
}

TEST(WriteHelperCommands, ReplacesUserEditsAndPlantedLinksWithoutTouchingTargets) {
    TempDir data;
    const std::string dir = data / "bin";
    make_dirs(dir);
    // A user-edited script with mode 0700 must get back both its content and 0755.
    write_file(dir + "/specs", "#!/bin/sh\necho edited by the user\n");
    ASSERT_EQ(::chmod((dir + "/specs").c_str(), 0700), 0);
    // A link named like a script must not redirect the write to its target.
    write_file(data / "victim", "precious\n");
    // themes links to an existing file and ombrix to a missing one.
    make_symlink(data / "victim", dir + "/themes");
    make_symlink(data / "nowhere", dir + "/ombrix");

    write_helper_commands(dir);

    EXPECT_EQ(read_file(dir + "/specs"), expected_specs);
    EXPECT_EQ(permissions_of(dir + "/specs"), 0755u);
    EXPECT_TRUE(is_plain_file(dir + "/themes"));
    EXPECT_EQ(read_file(dir + "/themes"), expected_themes);
    // The target is unchanged, so the link was replaced rather than written through.
    EXPECT_EQ(read_file(data / "victim"), "precious\n");
    EXPECT_TRUE(is_plain_file(dir + "/ombrix"));
    // The dangling target must not be created either.
    EXPECT_FALSE(g_file_test((data / "nowhere").c_str(), G_FILE_TEST_EXISTS));
    // No temporary file is left behind.
    EXPECT_EQ(entries_of(dir),
              (std::set<std::string>{"specs", "themes", "ombrix", ".sh_startup", ".bash_startup"}));
}

TEST(WriteHelperCommands, ScriptsInPlaceAreLeftAloneAndOnlyWrongOnesReplaced) {
    // Returns 0 when lstat fails. A changed inode shows a file was replaced, and the same inode
    // shows it was left alone.
    auto inode_of = [](const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    TempDir data;
    const std::string dir = data / "bin";
    write_helper_commands(dir);
    // Each differs from the written script in one way: mode, a crash's truncation, content
    // of the same length.
    ASSERT_EQ(::chmod((dir + "/specs").c_str(), 0700), 0);
    write_file(dir + "/themes", expected_themes.substr(0, 20));
    ASSERT_EQ(::chmod((dir + "/themes").c_str(), 0755), 0);
    std::string altered = expected_ombrix;
    // Index size-2 is the character before the final newline.
    altered[altered.size() - 2] = 'X';
    write_file(dir + "/ombrix", altered);
    ASSERT_EQ(::chmod((dir + "/ombrix").c_str(), 0755), 0);
    const ino_t specs_before = inode_of(dir + "/specs");
    const ino_t themes_before = inode_of(dir + "/themes");
    const ino_t ombrix_before = inode_of(dir + "/ombrix");

    write_helper_commands(dir);
    EXPECT_EQ(permissions_of(dir + "/specs"), 0755u);
    EXPECT_EQ(read_file(dir + "/themes"), expected_themes);
    EXPECT_EQ(read_file(dir + "/ombrix"), expected_ombrix);
    // Replaced by renaming a new file into place, never written over.
    EXPECT_NE(inode_of(dir + "/specs"), specs_before);
    EXPECT_NE(inode_of(dir + "/themes"), themes_before);
    EXPECT_NE(inode_of(dir + "/ombrix"), ombrix_before);

    // All three in place now: a further run writes nothing.
    const ino_t specs_after = inode_of(dir + "/specs");
    const ino_t themes_after = inode_of(dir + "/themes");
    const ino_t ombrix_after = inode_of(dir + "/ombrix");
    write_helper_commands(dir);
    EXPECT_EQ(inode_of(dir + "/specs"), specs_after);
    EXPECT_EQ(inode_of(dir + "/themes"), themes_after);
    EXPECT_EQ(inode_of(dir + "/ombrix"), ombrix_after);
    EXPECT_EQ(entries_of(dir),
              (std::set<std::string>{"specs", "themes", "ombrix", ".sh_startup", ".bash_startup"}));
}

TEST(WriteHelperCommands, UnusableDirectoryIsRefused) {
    TempDir data;
    write_file(data / "file", "not a directory\n");
    // Runs as any user, root included: nothing can be created below a regular file.
    EXPECT_FALSE(write_helper_commands(data / "file/bin").has_value());
    EXPECT_FALSE(write_helper_commands(data / "file").has_value());
    EXPECT_EQ(read_file(data / "file"), "not a directory\n");
    // Nothing is created beside the file.
    EXPECT_EQ(entries_of(data.path()), (std::set<std::string>{"file"}));
}

// A bin linked to the user's own ~/bin (or, as root, /usr/local/bin) holds their own files of
// the same names: nothing is written through the link.
TEST(WriteHelperCommands, LinkedOrForeignDirectoryIsRefusedAndLeftUntouched) {
    TempDir data;
    const std::string own_bin = data / "home-bin";
    ASSERT_EQ(::mkdir(own_bin.c_str(), 0755), 0);
    write_file(own_bin + "/specs", "#!/bin/sh\necho my own specs\n");
    ASSERT_EQ(::symlink(own_bin.c_str(), (data / "bin").c_str()), 0);
    // A bin that is a symbolic link is refused, so the user's own files behind it stay as they
    // are.
    auto linked = write_helper_commands(data / "bin");
    ASSERT_FALSE(linked.has_value());
    EXPECT_EQ(linked.error(), "it is a symbolic link");
    EXPECT_EQ(read_file(own_bin + "/specs"), "#!/bin/sh\necho my own specs\n");
    EXPECT_EQ(entries_of(own_bin), (std::set<std::string>{"specs"}));

    const std::string foreign = data / "foreign";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0755), 0);
    // Root ignores mode bits, so ownership is changed instead. Other users get a directory without
    // write permission.
    if (::geteuid() == 0) {
        // Root can make a directory another user's; an ordinary user cannot write one anyway.
        ASSERT_EQ(::chown(foreign.c_str(), 12345, 12345), 0);
        auto refused = write_helper_commands(foreign);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), "it belongs to another user");
    } else {
        ASSERT_EQ(::chmod(foreign.c_str(), 0555), 0);
        auto refused = write_helper_commands(foreign);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), "it cannot be written");
        ::chmod(foreign.c_str(), 0755);
    }
    // A refused directory is left empty.
    EXPECT_TRUE(entries_of(foreign).empty());
}

TEST(WriteHelperCommands, ScriptsRunAndDispatch) {
    TempDir data;
    const std::string dir = data / "bin";
    write_helper_commands(dir);

    // Runs a command through /bin/sh with only PATH and SHELL set. The helper directory comes
    // first, so "specs" finds the script. It returns standard output and checks that the command
    // succeeded.
    auto run = [&](const std::string& command) {
        std::string path = "PATH=" + dir + ":/usr/bin:/bin";
        std::string shell_argument = "SHELL=/bin/testsh";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        const char* envp[] = {path.c_str(), shell_argument.c_str(), nullptr};
        gchar* out = nullptr;
        gint status = -1;
        gboolean ok =
            g_spawn_sync(nullptr, const_cast<gchar**>(argv), const_cast<gchar**>(envp),
                         G_SPAWN_DEFAULT, nullptr, nullptr, &out, nullptr, &status, nullptr);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << command;
        std::string text = out ? out : "";
        g_free(out);
        return text;
    };
    const std::string usage = "Ombrix (Zelvane Terminal) v0.1.4\nCommands: specs, themes, clear\n";
    EXPECT_EQ(run("ombrix"), usage);
    // "clear" has no branch in the dispatcher and falls through to the usage text.
    EXPECT_EQ(run("ombrix clear"), usage);
    // The dispatcher's subcommands run the scripts found on PATH, so their outputs match.
    EXPECT_EQ(run("ombrix specs"), run("specs"));
    EXPECT_EQ(run("ombrix themes"), run("themes"));
    std::string specs = run("specs");
    // printf turns the literal "\033" into the escape byte at run time, hence the real escape
    // here.
    EXPECT_TRUE(specs.starts_with("\033[1;36mOmbrix System Specifications\033[0m\n")) << specs;
    // $SHELL is expanded when the script runs, so the value from the environment appears.
    EXPECT_NE(specs.find("\033[36mShell:\033[0m /bin/testsh\n"), std::string::npos) << specs;
    EXPECT_TRUE(run("themes").ends_with("(Ctrl+,)\033[0m\n"));
}

TEST(WriteHelperCommands, OptionsReachTheProgramTheDispatcherShadows) {
    TempDir data;
    const std::string dir = data / "bin";
    write_helper_commands(dir);
    // Stands in for the installed program: prints its arguments and the PATH it got.
    make_dirs(data / "installed");
    write_file(data / "installed/ombrix",
               "#!/bin/sh\nprintf '[%s]' \"$@\"; printf '\\n%s\\n' \"$PATH\"\n");
    ASSERT_EQ(::chmod((data / "installed/ombrix").c_str(), 0755), 0);

    auto run = [&](const std::string& path, const std::vector<std::string>& args) {
        // As a shell starts it after finding it on PATH: by its full path.
        const std::string helper = dir + "/ombrix";
        std::vector<const char*> argv = {helper.c_str()};
        for (const std::string& arg : args) {
            argv.push_back(arg.c_str());
        }
        argv.push_back(nullptr);
        std::string path_entry = "PATH=" + path;
        const char* envp[] = {path_entry.c_str(), nullptr};
        gchar* out = nullptr;
        gint status = -1;
        EXPECT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv.data()),
                                 const_cast<gchar**>(envp), G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                                 nullptr, &status, nullptr));
        std::string text = out ? out : "";
        g_free(out);
        return std::make_pair(text, status);
    };
    const std::string installed = data / "installed";
    // The helper directory comes first, as in every shell; elsewhere on PATH it is skipped too.
    for (const std::string& path :
         {dir + ":" + installed + ":/usr/bin:/bin", installed + ":" + dir + ":/usr/bin:/bin"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(run(path, {"--help"}).first, "[--help]\n" + installed + ":/usr/bin:/bin\n");
        // "vim *.txt" arrives as one unexpanded argument, because of set -f and the quoted "$@".
        EXPECT_EQ(run(path, {"-e", "vim *.txt", "x"}).first,
                  "[-e][vim *.txt][x]\n" + installed + ":/usr/bin:/bin\n");
    }
    // Without the program the shell's own "not found" ends it; the dispatcher never loops.
    auto [text, status] = run(dir + ":/usr/bin:/bin", {"--version"});
    EXPECT_EQ(text, "");
    EXPECT_FALSE(g_spawn_check_wait_status(status, nullptr));
}

TEST(InstallHelperCommands, WritesIntoBinOfTheDataDirectory) {
    TempDir data;
    ScopedEnv data_home("XDG_DATA_HOME", data.path());
    // On success, the directory that was written is returned.
    std::optional<std::string> dir = install_helper_commands();
    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(*dir, data / "ombrix/bin");
    EXPECT_EQ(read_file(*dir + "/ombrix"), expected_ombrix);
    EXPECT_EQ(permissions_of(*dir + "/specs"), 0755u);
}

TEST(InstallHelperCommands, WritesOncePerDirectoryAndAgainWhenAScriptIsMissing) {
    TempDir data;
    ScopedEnv data_home("XDG_DATA_HOME", data.path());
    const std::string dir = data / "ombrix/bin";
    ASSERT_EQ(install_helper_commands(), dir);

    // Later terminals of the same process find the scripts in place and leave them alone.
    write_file(dir + "/themes", "changed since\n");
    // The second call in the same process does not check contents, so the changed file stays.
    ASSERT_EQ(install_helper_commands(), dir);
    EXPECT_EQ(read_file(dir + "/themes"), "changed since\n");

    // A missing script brings the set back.
    ASSERT_EQ(::unlink((dir + "/specs").c_str()), 0);
    // A missing script makes the whole set be written again, which also restores themes.
    ASSERT_EQ(install_helper_commands(), dir);
    EXPECT_EQ(read_file(dir + "/specs"), expected_specs);
    EXPECT_EQ(read_file(dir + "/themes"), expected_themes);
    EXPECT_EQ(permissions_of(dir + "/specs"), 0755u);

    // Another data directory is a fresh installation.
    TempDir other;
    ScopedEnv other_home("XDG_DATA_HOME", other.path());
    // A new XDG_DATA_HOME is a new directory, so it is written even though the previous one is
    // done.
    ASSERT_EQ(install_helper_commands(), other / "ombrix/bin");
    EXPECT_EQ(read_file(other / "ombrix/bin/themes"), expected_themes);
}

TEST(InstallHelperCommands, ARefusedBinIsLeftOffThePathAndSaidOnce) {
    TempDir data;
    ScopedEnv data_home("XDG_DATA_HOME", data.path());
    const std::string own_bin = data / "home-bin";
    ASSERT_EQ(::mkdir(own_bin.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((data / "ombrix").c_str(), 0755), 0);
    // Makes ombrix/bin a symbolic link, which write_helper_commands refuses.
    ASSERT_EQ(::symlink(own_bin.c_str(), (data / "ombrix/bin").c_str()), 0);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(install_helper_commands(), std::nullopt);
    EXPECT_EQ(install_helper_commands(), std::nullopt);
    // Two refused calls produce a single warning.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Warning: the commands specs, themes and ombrix are not installed into " +
                        (data / "ombrix/bin") +
                        ": it is a symbolic link. Shells start "
                        "without them.\n");
    // Nothing is written through the link.
    EXPECT_TRUE(entries_of(own_bin).empty());

    // Once it is a real directory again, the scripts go there.
    ASSERT_EQ(::unlink((data / "ombrix/bin").c_str()), 0);
    // A refusal is not remembered: once the link is gone, the next call creates the directory and
    // writes the scripts.
    EXPECT_EQ(install_helper_commands(), data / "ombrix/bin");
    EXPECT_EQ(read_file(data / "ombrix/bin/specs"), expected_specs);
}

} // namespace
} // namespace ombrix::terminal
