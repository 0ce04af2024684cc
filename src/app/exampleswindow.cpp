/*
 * Lists the example curves in a non-modal window as a two-level tree and draws the one chosen.
 * Each example row carries its index in exampleCurves(), which selectedExample turns back into a
 * curve for both the drawing and the description label. eventFilter sees the table's key presses
 * first and adds Return, Home, End and the search by typed letters. An open window is found again
 * by its object name, so showExamples reuses it.
 */
#include "app/exampleswindow.h"

#include "app/gallery.h"
#include "app/maindialog.h"
#include "app/placement.h"
#include "state/state.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kWindowName = QStringLiteral("trazolaExamples");
constexpr int kExampleRole = Qt::UserRole + 1; // the row's index in exampleCurves(), or -1
// Letters typed further apart than this start a new search.
constexpr int kTypingPause = 1000;

// The text without accents, in lower case: "Óvalos" reads as "ovalos".
QString folded(const QString& s) {
    QString out;
    // Form D splits an accented letter into its base and a combining mark, so skipping the marks
    // leaves the base: "ñ" is likewise found as "n".
    for (QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) out += c.toLower();
    return out;
}

} // namespace

ExamplesWindow::ExamplesWindow(MainDialog& main, QWidget* parent)
    : QDialog(parent, Qt::Window), main_(main) {
    setObjectName(kWindowName);
    // Closing destroys the window, so a pointer kept from showExamples does not outlive it; the
    // next call builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ejemplos"));
    setModal(false);
    auto* hint = new QLabel(
        QStringLiteral("Doble clic o Intro dibuja la curva; escriba las primeras letras de un "
                       "nombre para buscarlo."),
        this);
    hint->setWordWrap(true);
    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("trazolaExampleTable"));
    table_->setColumnCount(5);
    table_->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Qué muestra"),
                             QStringLiteral("Fórmulas"), QStringLiteral("Límites"),
                             QStringLiteral("Parámetros")});
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAlternatingRowColors(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    const std::vector<ExampleCurve>& all = exampleCurves();
    QTreeWidgetItem* group = nullptr;
    CurveKind groupKind = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ExampleCurve& e = all[i];
        // A heading starts wherever the kind differs from the row before, so the curves of one
        // kind must stand together in exampleCurves(): kinds 1, 2, 1 would give two headings for
        // kind 1. The null test covers the first row, whose kind could equal the initial 0.
        if (!group || e.kind != groupKind) {
            group = new QTreeWidgetItem(table_, {kindTitle(e.kind)});
            group->setData(0, kExampleRole, -1);
            // Enabled but not selectable: the heading is not greyed, yet it cannot be selected as
            // an example.
            group->setFlags(Qt::ItemIsEnabled);
            group->setFirstColumnSpanned(true);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            groupKind = e.kind;
        }
        auto* item = new QTreeWidgetItem(
            group, {QString::fromUtf8(e.name), QString::fromUtf8(e.description), exampleFormulas(e),
                    exampleLimits(e), exampleParameters(e)});
        item->setData(0, kExampleRole, static_cast<int>(i));
        item->setToolTip(1, QString::fromUtf8(e.description));
        item->setToolTip(2, exampleFormulas(e));
    }
    table_->expandAll();
    // The user can then no longer fold a group, not even by a double click on its heading.
    table_->setItemsExpandable(false);
    for (int c = 0; c < 5; ++c)
        table_->resizeColumnToContents(c);
    // The description is long: its tooltip has it whole, and the formulas stay in view.
    table_->setColumnWidth(1, std::min(table_->columnWidth(1), 380));
    table_->header()->setStretchLastSection(true);
    // The filter runs before the table's own key handling, and returning true from it keeps the
    // key from the table's built-in keyboard search.
    table_->installEventFilter(this);
    connect(table_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kExampleRole).toInt() >= 0) drawSelected();
    });
    // What the current example shows, whole: the table's column is too narrow for it.
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("trazolaExampleDescription"));
    description_->setWordWrap(true);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Connected before selectByPrefix is called below, so that the first selection fills the label
    // too.
    connect(table_, &QTreeWidget::currentItemChanged, this, [this] {
        const ExampleCurve* e = selectedExample();
        description_->setText(e ? QString::fromUtf8(e->description) : QString());
    });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* draw =
        buttons->addButton(QStringLiteral("&Dibujar"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    // Buttons in a dialog are auto-default unless told otherwise. With this off, having the focus
    // does not make either button the one that Return presses.
    draw->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(draw, &QPushButton::clicked, this, [this] { drawSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(table_, 1);
    layout->addWidget(description_);
    layout->addWidget(buttons);
    resize(900, 560);
    // An empty prefix matches any name, so this picks the first example; scrolling to the top then
    // keeps its heading in view.
    selectByPrefix(QString());
    table_->scrollToTop();
    table_->setFocus();
}

// Works from the current row, not the selection. The index is read from column 0, where it was
// stored, and a heading's -1 fails the range test.
const ExampleCurve* ExamplesWindow::selectedExample() const {
    const QTreeWidgetItem* item = table_->currentItem();
    if (!item) return nullptr;
    const int i = item->data(0, kExampleRole).toInt();
    const std::vector<ExampleCurve>& all = exampleCurves();
    return i >= 0 && static_cast<std::size_t>(i) < all.size() ? &all[static_cast<std::size_t>(i)]
                                                              : nullptr;
}

// Goes through the rows in display order, so the topmost match wins. Without a match the current
// row stays as it was.
bool ExamplesWindow::selectByPrefix(const QString& prefix) {
    const QString wanted = folded(prefix);
    for (int g = 0; g < table_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = table_->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem* item = group->child(c);
            if (!folded(item->text(0)).startsWith(wanted)) continue;
            table_->setCurrentItem(item);
            table_->scrollToItem(item);
            return true;
        }
    }
    return false;
}

bool ExamplesWindow::drawSelected() {
    const ExampleCurve* e = selectedExample();
    return e && drawExample(main_, *e);
}

bool ExamplesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        drawSelected();
        // Consumed even when nothing was drawn; passed on, Return could reach the dialog's default
        // button.
        return true;
    }
    // Home and End go to the first and the last example, not to a kind's title, which cannot be
    // drawn.
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QTreeWidgetItem* group =
            table_->topLevelItem(key->key() == Qt::Key_Home ? 0 : table_->topLevelItemCount() - 1);
        // In an empty table Home asks for group 0 and End for group -1, and topLevelItem gives
        // null for both.
        if (group && group->childCount() > 0) {
            QTreeWidgetItem* item =
                group->child(key->key() == Qt::Key_Home ? 0 : group->childCount() - 1);
            table_->setCurrentItem(item);
            table_->scrollToItem(item);
        }
        return true;
    }
    const QString text = key->text();
    // Keys without printable text, such as the arrows, Tab or Escape, keep their usual effect. A
    // space is printable, so a name of several words can be typed through.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The timer is invalid until the first letter starts it. It restarts at each letter, so the
    // pause is measured between letters and not from the start of the search.
    if (!typing_.isValid() || typing_.elapsed() > kTypingPause) typed_.clear();
    typing_.start();
    // A letter that matches no name starts the search again from it.
    if (!selectByPrefix(typed_ + text)) {
        typed_.clear();
        selectByPrefix(text);
    }
    typed_ += text;
    return true;
}

ExamplesWindow* examplesWindow() {
    QWidget* main = static_cast<QWidget*>(AppState.mainDialog);
    // ExamplesWindow declares no Q_OBJECT, so the type given to findChild matches any QDialog and
    // the name alone singles the window out: no other dialog directly under the main window may
    // use it.
    return main ? main->findChild<ExamplesWindow*>(kWindowName, Qt::FindDirectChildrenOnly)
                : nullptr;
}

ExamplesWindow* showExamples(MainDialog& main) {
    ExamplesWindow* window = examplesWindow();
    const bool opened = !window;
    // The parent must be the window that AppState.mainDialog points to, or examplesWindow will not
    // find this one and a second would be opened.
    if (opened) window = new ExamplesWindow(main, &main.window());
    showBesideMain(*window, opened);
    return window;
}
