/*
 * Checks the two pure naming functions with tables: how a raw name is turned into the one saved on
 * disk, and how a counter is put into a name that is taken. Neither table touches the file system.
 */
#include <gtest/gtest.h>

#include "save_download/file_name_rules.h"

namespace {

struct NameCase {
    const char* name;
    // A std::string rather than a C string, because one row contains a zero byte.
    std::string raw;
    const char* saved;
};

class SanitizeFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizeFileName, GivesTheSavedName)
{
    EXPECT_EQ(braxo::sanitizeFileName(GetParam().raw), GetParam().saved);
}

// "a/b/." gives "b" while "a/b/.." falls back to "download.bin". In "notes . . " the last dot goes
// with the spaces around it, but the dot before it stays, since trimming is not repeated. The
// control character row passes its length, 9, to keep the zero byte, and its literals are split so
// that a following "b" or "c" is not read as a hex digit. C2 80 is two bytes but one character,
// hence one "_".
INSTANTIATE_TEST_SUITE_P(Table, SanitizeFileName,
    ::testing::Values(NameCase{"plain", "report.pdf", "report.pdf"},
        NameCase{"traversalWithReservedCharacters", " ../secret:report?.pdf ", "secret_report_.pdf"},
        NameCase{"onlyDots", "...", "download.bin"}, NameCase{"onlySpaces", "   ", "download.bin"},
        NameCase{"empty", "", "download.bin"}, NameCase{"nestedPath", "a/b/c.txt", "c.txt"},
        NameCase{"trailingSlash", "a/b/", "b"}, NameCase{"root", "/", "download.bin"},
        NameCase{"endsInDotDot", "a/b/..", "download.bin"}, NameCase{"endsInDot", "a/b/.", "b"},
        NameCase{"backslashIsNotASeparator", "..\\..\\boot.ini", ".._.._boot.ini"},
        NameCase{"everyReservedCharacter", "a\"b*c:d<e>f?g\\h|i", "a_b_c_d_e_f_g_h_i"},
        NameCase{"controlCharacters", std::string("a\x01" "b\x1f" "c\x7f" "d\0e", 9), "a_b_c_d_e"},
        NameCase{"c1ControlCharacters", "x\xC2\x80y\xC2\x9Fz", "x_y_z"},
        NameCase{"tabInsideIsReplacedTabOutsideTrimmed", "\ta\tb.txt\t", "a_b.txt"},
        NameCase{"trailingDotsThenSpacesOnePass", "notes . . ", "notes ."},
        NameCase{"unicodeWhiteSpaceTrimmed", "\xE2\x80\x83" "گزارش.pdf" "\xC2\xA0", "گزارش.pdf"},
        NameCase{"persianNameKept", "گزارش سالانه ۱۴۰۲.pdf", "گزارش سالانه ۱۴۰۲.pdf"},
        NameCase{"hiddenNameKept", ".profile", ".profile"}, NameCase{"reservedOnlyBecomesUnderscore", "?", "_"},
        NameCase{"dotDotAlone", "..", "download.bin"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DuplicateCase {
    const char* name;
    const char* original;
    unsigned long counter;
    const char* duplicate;
};

class DuplicateFileName : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateFileName, FollowsThePattern)
{
    EXPECT_EQ(braxo::duplicateFileName(GetParam().original, GetParam().counter), GetParam().duplicate);
}

// The counter goes before the last dot, unless that dot is the first character: ".config.json"
// with 3 gives ".config (3).json", but ".profile" has no extension and gives ".profile (1)".
INSTANTIATE_TEST_SUITE_P(Table, DuplicateFileName,
    ::testing::Values(DuplicateCase{"withExtension", "report.pdf", 1, "report (1).pdf"},
        DuplicateCase{"secondDuplicate", "report.pdf", 2, "report (2).pdf"},
        DuplicateCase{"withoutExtension", "notes", 1, "notes (1)"},
        DuplicateCase{"lastDotSplits", "archive.tar.gz", 1, "archive.tar (1).gz"},
        DuplicateCase{"leadingDotIsNoExtension", ".profile", 1, ".profile (1)"},
        DuplicateCase{"hiddenWithExtension", ".config.json", 3, ".config (3).json"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
