#include "common/fixture.h"

#include "platform/dialog.h"
#include "state/errors.h"
#include "state/state.h"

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
