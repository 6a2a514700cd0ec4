#include "app/catalogue_check.hpp"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace ombrix::app {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

void put_word(std::string& out, std::uint32_t value, bool big_endian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = big_endian ? 24 - 8 * i : 8 * i;
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

// A catalogue as msgfmt lays it out (no hash table): header, the two tables, then the strings,
// each followed by a NUL. Plural forms are separated by NULs inside one string.
std::string catalogue(const Entries& entries, bool big_endian = false) {
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t offset = translations + 8 * count;
    std::string tables;
    std::string strings;
    std::string translated_table;
    for (const auto& [original, translation] : entries) {
        put_word(tables, static_cast<std::uint32_t>(original.size()), big_endian);
        put_word(tables, offset, big_endian);
        strings += original + '\0';
        offset += static_cast<std::uint32_t>(original.size() + 1);
    }
    for (const auto& [original, translation] : entries) {
        put_word(translated_table, static_cast<std::uint32_t>(translation.size()), big_endian);
        put_word(translated_table, offset, big_endian);
        strings += translation + '\0';
        offset += static_cast<std::uint32_t>(translation.size() + 1);
    }
    std::string out;
    for (std::uint32_t word : {0x950412deu, 0u, count, originals, translations, 0u, 0u}) {
        put_word(out, word, big_endian);
    }
    return out + tables + translated_table + strings;
}

const Entries sound = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Close", "Schließen"},
    {"Failed to read %s: %s", "%2$s: %1$s konnte nicht gelesen werden"},
    {std::string("(%zu pane)\0(%zu panes)", 22),
     std::string("(ein Teilfenster)\0(%zu Teilfenster)", 35)},
    {"keyboard label\x04"
     "Ctrl",
     "Strg"},
};

TEST(CatalogueCheck, SoundCataloguesInEitherByteOrder) {
    EXPECT_TRUE(is_usable_catalogue(catalogue(sound)));
    EXPECT_TRUE(is_usable_catalogue(catalogue(sound, true)));
    EXPECT_TRUE(is_usable_catalogue(catalogue({})));
}

// The build's own catalogues pass the check they will meet at start.
TEST(CatalogueCheck, TheProgramsCataloguesAreUsable) {
    for (const char* language : {"de", "fr"}) {
        const std::string path =
            std::string(OMBRIX_BUILD_DIR) + "/po/" + language + "/LC_MESSAGES/ombrix.mo";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_TRUE(is_usable_catalogue(bytes)) << path;
    }
}

TEST(CatalogueCheck, EveryCutShortCatalogueIsRefused) {
    const std::string whole = catalogue(sound);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(is_usable_catalogue(whole.substr(0, size))) << "cut at " << size;
    }
}

TEST(CatalogueCheck, BrokenStructureIsRefused) {
    const std::string whole = catalogue(sound);
    const auto with_word = [&](std::size_t at, std::uint32_t value) {
        std::string changed = whole;
        std::string word;
        put_word(word, value, false);
        changed.replace(at, 4, word);
        return changed;
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"wrong magic", with_word(0, 0x12345678)},
        {"unknown major revision", with_word(4, 0x20000)},
        {"count beyond the file", with_word(8, 0x10000000)},
        {"table offset beyond the file", with_word(12, 0xfffffff0)},
        {"string length beyond the file", with_word(28, 0x7fffffff)},
        {"string offset beyond the file", with_word(32, 0xffffffff)},
        {"string not ended by a NUL", with_word(28 + 8, 1)},
        {"plain text", std::string(64, 'x')},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(is_usable_catalogue(bytes)) << name;
    }
}

TEST(CatalogueCheck, TranslationsMustAskForTheSameArguments) {
    struct Case {
        const char* original;
        const char* translation;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"Exit status %d: %s", "Exit-Status %d: %s", true},
        {"Exit status %d: %s", "%2$s (Exit-Status %1$d)", true},
        {"Exit status %d: %s", "Exit-Status %s: %d", false},
        {"Cannot run %s", "Impossible d’exécuter %s et %s", false},
        {"Cannot run %s", "%1$s %2$s", false},
        {"Cannot run %s", "Nicht ausführbar", true},
        {"%zu bytes", "%u octets", false},
        {"%zu bytes", "%zu octets", true},
        {"100%% done, %s", "%s : 100 %% fait", true},
        {"%s, %s", "%2$s, %2$s", false},
        {"%s", "%n", false},
        {"%s", "%", false},
        {"%s", "%5.2s", true},
        {"%s", "%*s", false},
        {"No format", "%s", true},
    };
    for (const auto& c : cases) {
        const Entries entries = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                 {c.original, c.translation}};
        EXPECT_EQ(is_usable_catalogue(catalogue(entries)), c.usable)
            << c.original << " -> " << c.translation;
    }
}

TEST(CatalogueCheck, PluralFormsAreEachChecked) {
    const std::string original("%d tab\0%d tabs", 14);
    EXPECT_TRUE(is_usable_catalogue(catalogue({{original, std::string("one tab\0%d tabs", 15)}})));
    EXPECT_FALSE(
        is_usable_catalogue(catalogue({{original, std::string("%d onglet\0%s onglets", 20)}})));
}

TEST(CataloguePaths, FromTheMostSpecificName) {
    EXPECT_EQ(catalogue_paths("/l", "d", "de_DE.UTF-8"),
              (std::vector<std::string>{"/l/de_DE.UTF-8/LC_MESSAGES/d.mo",
                                        "/l/de_DE.utf8/LC_MESSAGES/d.mo",
                                        "/l/de_DE/LC_MESSAGES/d.mo", "/l/de.UTF-8/LC_MESSAGES/d.mo",
                                        "/l/de.utf8/LC_MESSAGES/d.mo", "/l/de/LC_MESSAGES/d.mo"}));
    EXPECT_EQ(
        catalogue_paths("/l", "d", "sr_RS@latin"),
        (std::vector<std::string>{"/l/sr_RS@latin/LC_MESSAGES/d.mo", "/l/sr@latin/LC_MESSAGES/d.mo",
                                  "/l/sr_RS/LC_MESSAGES/d.mo", "/l/sr/LC_MESSAGES/d.mo"}));
    EXPECT_EQ(catalogue_paths("/l", "d", "fr"),
              (std::vector<std::string>{"/l/fr/LC_MESSAGES/d.mo"}));
    EXPECT_EQ(catalogue_paths("/l", "d", "en_US.88591"),
              (std::vector<std::string>{
                  "/l/en_US.88591/LC_MESSAGES/d.mo", "/l/en_US.iso88591/LC_MESSAGES/d.mo",
                  "/l/en_US/LC_MESSAGES/d.mo", "/l/en.88591/LC_MESSAGES/d.mo",
                  "/l/en.iso88591/LC_MESSAGES/d.mo", "/l/en/LC_MESSAGES/d.mo"}));
    EXPECT_TRUE(catalogue_paths("/l", "d", "../../etc").empty());
    EXPECT_TRUE(catalogue_paths("/l", "d", "").empty());
}

} // namespace
} // namespace ombrix::app
