// Dialogs built from their templates: the edit fields that scroll and those that do not, and
// the static frames.
#include "common/fixture.h"

#include "platform/dialog.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace {

using DialogTest = TrazolaTest;

QLineEdit* edit(platform::Dialog& d, int id) {
    return d.controlAs<QLineEdit>(id);
}

// A number field takes characters only while they fit its width: what it holds is always in
// view from its first character. A formula field scrolls and takes them all.
TEST_F(DialogTest, NumberFieldsStopWhenFullFormulaFieldsScroll) {
    platform::Dialog d(platform::dialogTemplate("FParam3D"), nullptr);
    d.show();
    QLineEdit* limit = edit(d, 111);
    QLineEdit* formula = edit(d, 103);
    ASSERT_TRUE(limit && formula);
    const QString digits = QString("1234567890").repeated(6);
    QTest::keyClicks(limit, digits);
    const QString held = limit->text();
    EXPECT_GE(held.size(), 3);
    EXPECT_LT(held.size(), 20);
    EXPECT_TRUE(digits.startsWith(held));
    const int room = limit->contentsRect().width();
    EXPECT_LT(QFontMetrics(limit->font()).horizontalAdvance(held), room);
    // Pasted text that would not fit is refused as well; deleting and typing again works.
    limit->insert("99999");
    EXPECT_EQ(limit->text().toStdString(), held.toStdString());
    QTest::keyClick(limit, Qt::Key_Backspace);
    QTest::keyClick(limit, Qt::Key_Backspace);
    EXPECT_EQ(limit->text().toStdString(), held.left(held.size() - 2).toStdString());
    QTest::keyClicks(limit, "-.");
    EXPECT_EQ(limit->text().toStdString(), (held.left(held.size() - 2) + "-.").toStdString());

    QTest::keyClicks(formula, digits);
    EXPECT_EQ(formula->text().toStdString(), digits.toStdString());

    // A text the program puts in that is too wide can still be shortened.
    d.setControlText(111, "123456789012345678901234567890");
    limit->end(false);
    QTest::keyClick(limit, Qt::Key_Backspace);
    EXPECT_EQ(limit->text().toStdString(), "12345678901234567890123456789");
    QTest::keyClick(limit, Qt::Key_5);
    EXPECT_EQ(limit->text().toStdString(), "12345678901234567890123456789");

    // The rescale factor scrolls, as its template says.
    platform::Dialog r(platform::dialogTemplate("Reescala"), nullptr);
    r.show();
    QTest::keyClicks(edit(r, 103), digits);
    EXPECT_EQ(edit(r, 103)->text().toStdString(), digits.toStdString());
}

// The credits' frame is a one-pixel black frame that lets the panel show through inside.
TEST_F(DialogTest, TheCreditsFrameIsABlackFrame) {
    platform::Dialog d(platform::dialogTemplate("About"), nullptr);
    d.show();
    QWidget* frame = d.control(-1); // the first anonymous control: the frame at 6,5 130x96
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->geometry(), QRect(d.unitsToPixelsX(6), d.unitsToPixelsY(5),
                                       d.unitsToPixelsX(130), d.unitsToPixelsY(96)));
    const QImage img = d.grab().toImage();
    const QRect g = frame->geometry();
    const int midY = g.top() + g.height() / 2, midX = g.left() + g.width() / 2;
    for (QPoint edge : {QPoint(g.left(), midY), QPoint(g.right(), midY), QPoint(midX, g.top()),
                        QPoint(midX, g.bottom())})
        EXPECT_EQ(img.pixel(edge) & 0xffffffu, 0u) << edge.x() << "," << edge.y();
    // Inside and outside the frame, the same panel.
    const QRgb outside = img.pixel(g.left() - 2, midY);
    EXPECT_NE(outside & 0xffffffu, 0u);
    EXPECT_EQ(img.pixel(g.left() + 2, midY), outside);
    EXPECT_EQ(img.pixel(g.right() - 2, g.bottom() - 2), outside);
}

} // namespace

// The implicit curves' dialogs keep their templates' words as they are: the space dialog's
// caption "Funciones " with its trailing space and its lower-case "anchura" and "altura", the
// plane dialog's "Funciones" and capitalised "Anchura" and "Altura".
TEST_F(TrazolaTest, ImplicitDialogsKeepTheirTemplatesCaptionsAndLabels) {
    struct Case {
        const char* name;
        const char* caption;
        std::vector<std::string> labels; // the static texts, in template order
    } cases[] = {
        {"FImpl2D", "Funciones", {"f(x,y) =", "< Altura <", "< Anchura <"}},
        {"FImpl3D",
         "Funciones ",
         {"g(x,y,z)=", "< anchura <", "< altura <", "< profundidad <", "f(x,y,z)="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Dialog d(platform::dialogTemplate(c.name), nullptr);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        std::vector<std::string> labels;
        for (const platform::ControlTemplate& t : d.dialogTemplateData().controls)
            if (t.kind == platform::ControlKind::Static) labels.push_back(t.text.toStdString());
        EXPECT_EQ(labels, c.labels);
    }
}
