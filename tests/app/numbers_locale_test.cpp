#include "platform/translations.h"
#include "view/readouts.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// The ctest run NumbersUnderASpanishLocale starts this program under LC_ALL=es_ES.UTF-8, where
// Qt's start sets the C library's locale from the environment and printf would write "0,50".
// The test main, as the program's, puts the numbers back to a point; the system's messages stay
// Spanish.
TEST(NumbersUnderTheUsersLocale, ReadoutsAreWrittenWithAPoint) {
    if (std::getenv("TRAZOLA_SPANISH_LOCALE_RUN")) {
        const std::string messages = std::setlocale(LC_MESSAGES, nullptr);
        if (messages.rfind("es_ES", 0) != 0)
            GTEST_SKIP() << "the locale es_ES.UTF-8 is not generated (scripts/setup does it)";
    }
    EXPECT_EQ(readoutText(0.5L), "0.50");
    EXPECT_EQ(readoutText(-1.25L), "-1.25");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3.3Lf", 2.5L);
    EXPECT_STREQ(buf, "2.500");
}
