#include "common/fixture.h"
#include "platform/translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace {
// The texts of every label and push button inside a widget.
QStringList textsIn(const QWidget& w) {
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        out << l->text();
    for (const QPushButton* b : w.findChildren<QPushButton*>())
        out << b->text();
    return out;
}
} // namespace

// The standard dialogs read in Spanish whatever the locale the tests run under (ctest runs
// them with the environment's LANG, often C).
TEST(SpanishTranslation, StandardButtonsAndTheFileChooserReadInSpanish) {
    ASSERT_TRUE(platform::installSpanishTranslation())
        << "Qt's Spanish translation (qt6-translations-l10n) is not installed";
    EXPECT_FALSE(platform::spanishTranslationFolder().isEmpty());
    EXPECT_TRUE(platform::installSpanishTranslation()); // a second call changes nothing
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);

    QMessageBox box(QMessageBox::Critical, "TRAZOLA", "texto", QMessageBox::Ok);
    ASSERT_NE(box.button(QMessageBox::Ok), nullptr);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text().remove('&'), "Aceptar");

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");

    QFileDialog chooser(nullptr, "Ficheros", QString(), "*.tzl");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList texts = textsIn(chooser);
    EXPECT_TRUE(texts.contains("Ver en:")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("&Nombre de fichero:")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Cancelar")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains("Look in:"));
}
