#include "common/fixture.h"

#include "platform/dialog.h"
#include "platform/messages.h"
#include "state/errors.h"
#include "state/state.h"

#include <cstdint>
#include <cstdio>

namespace {

TEST_F(TrazolaTest, ShowErrorWithoutTextDoesNothing) {
    // Codes of no message have no names: their numbers are what is under test.
    for (int code : {0, 13, 15, 18, 33, 127, 200}) {
        showError(static_cast<std::int16_t>(code));
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(TrazolaTest, ShowErrorShowsTheTextOverTheActiveDialog) {
    platform::Dialog owner(platform::dialogTemplate("FParam3D"), nullptr);
    AppState.activeDialog = &owner;
    showError(kForbiddenCharacter);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("No se permite el uso del caracter\"\"."));
    EXPECT_EQ(boxes[0].caption, QString::fromUtf8("¡¡¡ ERROR !!!"));
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(boxes[0].owner, &owner);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], platform::Sound::Stop);
    EXPECT_EQ(sounds[1], platform::Sound::Beep);
}

TEST_F(TrazolaTest, ErrorTextsAreWindows1252) {
    EXPECT_EQ(errorText(kErrorAfter), "Hay un error despues de:.");
    EXPECT_EQ(errorText(kLimitsNotOrdered),
              "Los l\xedmites de los par\xe1metros deben estar ordenados y ser distintos.");
    EXPECT_EQ(errorText(13), "");
}

} // namespace

// Memory that cannot be had shows error 30, then the program ends through exit (here the test
// main's guard reports that end, with exit code 1, instead of the program's 0).
TEST(OutOfMemoryDeathTest, AnUnmetRequestShowsError30AndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::setMessageBoxRecorder([](const platform::MessageBoxCall& c) {
                std::fprintf(stderr, "box: %s\n", c.text.toUtf8().constData());
            });
            allocateZeroed(SIZE_MAX / 2, 4);
        },
        ::testing::ExitedWithCode(1),
        "box: No hay suficiente memoria para ejecutar el programa\n(.|\n)*ended during "
        "OutOfMemoryDeathTest");
}
