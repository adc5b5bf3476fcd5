/*
 * Pins the status helpers at their edges: the text is the code plus its phrase, and success
 * includes both ends of 200 to 299.
 */
#include <gtest/gtest.h>

#include "platform/http/http_status.h"

namespace {

TEST(HttpStatus, NamesTheStandardReasonPhrase)
{
    EXPECT_EQ(braxo::statusText(404), "404 Not Found");
    EXPECT_EQ(braxo::statusText(403), "403 Forbidden");
    EXPECT_EQ(braxo::statusText(500), "500 Internal Server Error");
    EXPECT_EQ(braxo::statusText(203), "203 Non-Authoritative Information");
    // A code with no known phrase keeps its number and gets a fixed placeholder.
    EXPECT_EQ(braxo::statusText(599), "599 <unknown status code>");
}

TEST(HttpStatus, SuccessIsTwoHundredToTwoNinetyNine)
{
    EXPECT_FALSE(braxo::isSuccessStatus(199));
    EXPECT_TRUE(braxo::isSuccessStatus(200));
    EXPECT_TRUE(braxo::isSuccessStatus(299));
    EXPECT_FALSE(braxo::isSuccessStatus(300));
}

}  // namespace
