#include "app/translations.hpp"

#include <gtest/gtest.h>
#include <set>

namespace ombrix::app {
namespace {

struct DirectoryCase {
    const char* name;
    const char* executable;
    const char* bindir;
    const char* localedir;
    std::set<std::string> directories;
    const char* expected;
};

TEST(LocaleDirectory, BuildTreeThenInstallationBesideTheProgramThenConfigured) {
    const std::vector<DirectoryCase> cases = {
        {"build tree",
         "/src/ombrix/build/ombrix",
         "/usr/local/bin",
         "/usr/local/share/locale",
         {"/src/ombrix/build/po", "/usr/local/share/locale"},
         "/src/ombrix/build/po"},
        {"installed",
         "/usr/bin/ombrix",
         "/usr/bin",
         "/usr/share/locale",
         {"/usr/share/locale"},
         "/usr/share/locale"},
        {"program in the root directory",
         "/ombrix",
         "/usr/bin",
         "/usr/share/locale",
         {"/share/locale"},
         "/share/locale"},
        {"staged installation finds its own catalogues",
         "/tmp/stage/usr/local/bin/ombrix",
         "/usr/local/bin",
         "/usr/local/share/locale",
         {"/tmp/stage/usr/local/share/locale", "/usr/local/share/locale"},
         "/tmp/stage/usr/local/share/locale"},
        {"moved program without catalogues beside it",
         "/opt/tools/ombrix",
         "/usr/local/bin",
         "/usr/local/share/locale",
         {"/usr/local/share/locale"},
         "/usr/local/share/locale"},
        {"locale directory in another tree",
         "/home/u/bin/ombrix",
         "/home/u/bin",
         "/opt/locale",
         {"/opt/locale"},
         "/opt/locale"},
        {"moved installation in another tree",
         "/mnt/home/u/bin/ombrix",
         "/home/u/bin",
         "/opt/locale",
         {"/mnt/opt/locale", "/opt/locale"},
         "/mnt/opt/locale"},
        {"trailing and doubled slashes",
         "/prefix/bin/ombrix",
         "/prefix//bin/",
         "/prefix/share/locale/",
         {"/prefix/share/locale"},
         "/prefix/share/locale"},
        {"dot-dot in the configured paths is not followed",
         "/x/bin/ombrix",
         "/prefix/bin/..",
         "/prefix/share/locale",
         {"/x/share/locale"},
         "/prefix/share/locale"},
        {"unknown program path", "", "/usr/bin", "/usr/share/locale", {"/po"}, "/usr/share/locale"},
        {"relative program path",
         "ombrix",
         "/usr/bin",
         "/usr/share/locale",
         {"po"},
         "/usr/share/locale"},
    };
    for (const auto& c : cases) {
        const std::string found =
            locale_directory(c.executable, c.bindir, c.localedir,
                             [&](const std::string& path) { return c.directories.contains(path); });
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

} // namespace
} // namespace ombrix::app
