/*
 * Checks validOrganizationId against a table of IDs, one generated test per row. The accepted rows
 * are dot-separated labels of lower-case ASCII letters, digits and inner dashes, and the refused
 * rows break that form or a length limit.
 */
#include "common/organization_id.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IdCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only ASCII
    // letters, digits and underscores.
    const char* name;
    std::string id;
    bool valid;
};

class OrganizationId : public testing::TestWithParam<IdCase> {};

TEST_P(OrganizationId, FollowsTheLabelGrammar)
{
    EXPECT_EQ(braxo::validOrganizationId(GetParam().id), GetParam().valid) << GetParam().id;
}

// The longest label the table accepts; one more 'a' makes the refused 64. Three of these, three
// dots and 61 letters give 3 * 63 + 3 + 61 = 253 bytes, the longest accepted total.
const std::string label63(63, 'a');

INSTANTIATE_TEST_SUITE_P(Cases, OrganizationId,
    testing::Values(
        IdCase{"simple", "alborz.localhost", true},
        IdCase{"single_label", "acme", true},
        IdCase{"digits_and_dash", "a-1.b2", true},
        IdCase{"empty", "", false},
        IdCase{"upper_case", "Acme.ir", false},
        IdCase{"leading_dash", "-acme.ir", false},
        IdCase{"trailing_dash", "acme-.ir", false},
        IdCase{"empty_label", "acme..ir", false},
        IdCase{"trailing_dot", "acme.ir.", false},
        IdCase{"space", "acme ir", false},
        IdCase{"underscore", "ac_me", false},
        IdCase{"label_63", label63, true},
        IdCase{"label_64", label63 + "a", false},
        IdCase{"total_253", label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b'), true},
        IdCase{"total_254", label63 + "." + label63 + "." + label63 + "." + std::string(62, 'b'), false},
        IdCase{"persian", "آلبرز.ir", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
