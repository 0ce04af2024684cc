/*
 * Shows the graphs of the current curve with a line at the current point and that point's data as
 * text, and lets the user move the point from the graphs. Change::Curve reads the data again and
 * redraws; Change::Point only moves the line and renews the text. Pointer and buttons do not move
 * the line themselves: they ask the main dialog to move the point to a scroll position, and the
 * line is placed in followPoint. Samples come from the shared store, arc lengths from the window's
 * data_, so data_ has to be renewed before the view draws or the point is looked up.
 */
#include "app/graphswindow.h"

#include "app/filechooser.h"
#include "app/maindialog.h"
#include "app/notify.h"
#include "app/picturesave.h"
#include "app/placement.h"
#include "app/settings.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "platform/vectorsink.h"
#include "state/state.h"
#include "store/store.h"
#include "view/planeconstructions.h"
#include "view/spaceconstructions.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const QString kWindowName = QStringLiteral("trazolaGraphs");

// A number of the point's data: 6 significant digits, a decimal point whatever the locale, a
// true minus sign.
QString number6(Extended v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Inf") : QStringLiteral("\u2212Inf");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6Lg", v);
    QString text = QString::fromLatin1(buf);
    // A negative zero is common here: with T = (1, 0) the x of the plane normal is −0. The
    // replacement below also reaches exponents, so −0.00001234 becomes −1.234e−05.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

QString vector6(std::initializer_list<Extended> parts) {
    QStringList list;
    for (Extended v : parts)
        list << number6(v);
    return QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The sample the constructions select at scroll position pos.
int sampleAtPosition(int pos) {
    // Positions are spread evenly over the parameter, not over the samples or the arc: t from 0 to
    // 25.4 gives steps of 0.1, and position 50 asks for the sample at t = 5. Whatever is not a
    // plane kind is read as a space curve, so callers have to rule out implicit curves and an
    // absent curve first.
    if (isPlaneKind(AppState.shownKind)) {
        const Extended t0 = planeSampleAt(0).t;
        const Extended step =
            (static_cast<Extended>(planeSampleAt(SampleStore.planeCount).t) - t0) / 254;
        return indexAtParameter(t0 + step * pos);
    }
    const Extended t0 = spaceSampleAt(0).t;
    const Extended step =
        (static_cast<Extended>(spaceSampleAt(SampleStore.spaceCount).t) - t0) / 254;
    return spaceIndexAtParameter(t0 + step * pos);
}

} // namespace

// The drawing of the graphs: the picture on its surface, drawn again only when the curve or
// the size changes, and the point's vertical line painted over it.
class GraphsView : public QWidget {
  public:
    explicit GraphsView(GraphsWindow& owner) : QWidget(&owner), owner_(owner) {
        setObjectName(QStringLiteral("trazolaGraphView"));
        setMinimumSize(320, 220);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
        rebuild();
    }

    const GraphLayout& layout() const { return layout_; }
    const platform::Surface& surface() const { return *surface_; }
    int draws() const { return draws_; }
    Extended markerX() const { return markerX_; }

    // The curve shown changed: the layout and the picture anew.
    void redraw() {
        // The layout is made first, since the drawing, the line and the pointer all measure with
        // it.
        layout_ = layoutGraphs(owner_.data(), surface_->width(), surface_->height());
        drawGraphs(*surface_, owner_.data(), layout_);
        ++draws_;
        update();
    }

    // The point moved: only the columns of the old and the new line are painted again.
    void setMarker(int sample) {
        // Rounded to a whole pixel, so moving between samples that share a column costs no
        // repaint. A sample of −1 gives NaN, which hides the line; NaN never equals itself, so
        // that case passes the test below, and updateColumn ignores it.
        const Extended x =
            sample >= 0
                ? std::rint(graphX(layout_, owner_.data().s[static_cast<std::size_t>(sample)]))
                : std::numeric_limits<Extended>::quiet_NaN();
        if (x == markerX_) return;
        updateColumn(markerX_);
        markerX_ = x;
        updateColumn(markerX_);
    }

    // Draws the graphs on `sink` as they stand on the screen.
    void paintOn(platform::VectorSink& sink) {
        // The sink belongs to the caller, so it is detached again before returning; later drawings
        // must not reach it. The point's line is painted in paintEvent only and is therefore not
        // in this output.
        surface_->setVectorSink(&sink);
        drawGraphs(*surface_, owner_.data(), layout_);
        sink.flush();
        surface_->setVectorSink(nullptr);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // The pixel ratio can change without a resize, for instance when the window moves to
        // another screen. followPoint has to come after rebuild, which forgets the line.
        if (surface_->ratio() != std::max(1.0, devicePixelRatioF())) {
            rebuild();
            owner_.followPoint();
        }
        QPainter p(this);
        p.drawImage(QPointF(0, 0), surface_->image());
        if (!std::isfinite(markerX_) || layout_.graphs == 0) return;
        QPen pen(QColor::fromRgb(platform::toPixel(kMarkerColour)));
        pen.setWidth(0); // one device pixel, sharp at any scale
        p.setPen(pen);
        const double x = static_cast<double>(markerX_) + 0.5;
        for (int g = 0; g < layout_.graphs; ++g)
            p.drawLine(QPointF(x, layout_.plot[g].top() + 1), QPointF(x, layout_.plot[g].bottom()));
    }
    void resizeEvent(QResizeEvent*) override {
        rebuild();
        owner_.followPoint();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_.pointerOnGraph(e->position(), false);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) owner_.pointerOnGraph(e->position(), false);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_.pointerOnGraph(e->position(), true);
    }

  private:
    void rebuild() {
        surface_ = std::make_unique<platform::Surface>(std::max(1, width()), std::max(1, height()),
                                                       devicePixelRatioF());
        // The old position was measured in the old layout. The paint and resize handlers set the
        // line again through followPoint; the constructor cannot, because the window's view_ is
        // not assigned yet, so the window does it at the end of its own constructor.
        markerX_ = std::numeric_limits<Extended>::quiet_NaN();
        redraw();
    }
    void updateColumn(Extended x) {
        if (!std::isfinite(x)) return;
        // The value is already whole, so the cast loses nothing. One column on each side is
        // included: 100 repaints 99 to 101.
        update(QRect(static_cast<int>(x) - 1, 0, 3, height()));
    }

    GraphsWindow& owner_;
    std::unique_ptr<platform::Surface> surface_;
    GraphLayout layout_;
    // In widget coordinates; NaN while there is no line.
    Extended markerX_ = std::numeric_limits<Extended>::quiet_NaN();
    // Counts calls of redraw: neither moving the line nor paintOn changes it.
    int draws_ = 0;
};

int sampleOfPoint() {
    const CurveKind k = AppState.shownKind;
    // With −1 followPoint shows no line and an empty text.
    if (!AppState.curveDrawn || k == kPlaneImplicit || k == kSpaceImplicit) return -1;
    if (!isPlaneKind(k) && !isSpaceKind(k)) return -1;
    return sampleAtPosition(AppState.scrollPos);
}

QString pointDataText(int i, Extended s) {
    if (i < 0) return {};
    QStringList lines;
    auto line = [&lines](const char* name, const QString& value) {
        lines << QString::fromUtf8(name) + QStringLiteral(" = ") + value;
    };
    // Zero curvature is shown as an infinite radius instead of being divided by. The sign is kept,
    // so in the plane κ = −0.5 gives ρ = −2.
    auto radius = [](Extended k) { return k == 0 ? QStringLiteral("\u221e") : number6(1 / k); };
    if (isPlaneKind(AppState.shownKind)) {
        const PlaneSample& p = planeSampleAt(i);
        line("t", number6(p.t));
        line("s", number6(s));
        line("x", number6(p.x));
        line("y", number6(p.y));
        line("κ", number6(p.k));
        line("ρ", radius(p.k));
        // N is T turned a quarter turn to the left; the centre lies at P + N / κ.
        const Extended nx = -static_cast<Extended>(p.ty), ny = p.tx;
        // With P = (0, 0), T = (1, 0) and κ = 0.5, N is (0, 1) and the centre (0, 2); κ = −0.5
        // puts it on the other side, at (0, −2).
        line("centro",
             p.k == 0 ? QStringLiteral("\u221e") : vector6({p.x + nx / p.k, p.y + ny / p.k}));
        line("T", vector6({p.tx, p.ty}));
        line("N", vector6({nx, ny}));
    } else {
        const SpaceSample& p = spaceSampleAt(i);
        line("t", number6(p.t));
        line("s", number6(s));
        line("x", number6(p.x));
        line("y", number6(p.y));
        line("z", number6(p.z));
        line("κ", number6(p.kappa));
        line("ρ", radius(p.kappa));
        line("centro", p.kappa == 0 ? QStringLiteral("\u221e")
                                    : vector6({p.x + p.nx / static_cast<Extended>(p.kappa),
                                               p.y + p.ny / static_cast<Extended>(p.kappa),
                                               p.z + p.nz / static_cast<Extended>(p.kappa)}));
        line("τ", number6(p.tau));
        // Copied to Extended first, so that the products of T × N are formed in that precision. T
        // = (1, 0, 0) and N = (0, 1, 0) give B = (0, 0, 1).
        const Extended tx = p.tx, ty = p.ty, tz = p.tz, nx = p.nx, ny = p.ny, nz = p.nz;
        line("T", vector6({tx, ty, tz}));
        line("N", vector6({nx, ny, nz}));
        line("B", vector6({ty * nz - tz * ny, tz * nx - tx * nz, tx * ny - ty * nx}));
    }
    return lines.join(QLatin1Char('\n'));
}

GraphsWindow::GraphsWindow(MainDialog& main, QWidget* parent)
    : QWidget(parent, Qt::Window), main_(main) {
    setObjectName(kWindowName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Curvatura y torsión"));
    // Read before the view is made, whose constructor already draws from it.
    data_ = readFrenetGraphs();
    view_ = new GraphsView(*this);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("trazolaGraphNotice"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    auto* heading = new QLabel(QStringLiteral("Datos del punto"), this);
    dataBox_ = new QPlainTextEdit(this);
    dataBox_->setObjectName(QStringLiteral("trazolaPointData"));
    dataBox_->setReadOnly(true);
    dataBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dataBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Twelve lines are what pointDataText gives for a space curve, its longer form; a plane curve
    // has nine.
    dataBox_->setMinimumHeight(fontMetrics().lineSpacing() * 12 + 12);
    highest_ = new QPushButton(QStringLiteral("&Máximo"), this);
    lowest_ = new QPushButton(QStringLiteral("M&ínimo"), this);
    copy_ = new QPushButton(QStringLiteral("Copiar"), this);
    save_ = new QPushButton(QStringLiteral("Guardar gráfica…"), this);
    for (QPushButton* b : {highest_, lowest_, copy_, save_})
        b->setAutoDefault(false);
    // The underlined letters as keys: Alt+M, and Alt+I for the accented í of "Mínimo".
    highest_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
    lowest_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    connect(highest_, &QPushButton::clicked, this, [this] { goToHighest(); });
    connect(lowest_, &QPushButton::clicked, this, [this] { goToLowest(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyPointData(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveGraphsWithChooser(); });
    // Ctrl+C copies all the data, unless part of the text is selected in the box, which the
    // box copies itself.
    auto* copyKey = new QShortcut(QKeySequence::Copy, this);
    copyKey->setContext(Qt::WindowShortcut);
    connect(copyKey, &QShortcut::activated, this, [this] { copyPointData(); });
    dataBox_->installEventFilter(this);

    // The data over the whole width, the buttons in a row under them: a window narrowed to
    // fit beside the main one keeps its lines whole.
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {highest_, lowest_, copy_, save_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* all = new QVBoxLayout(this);
    // The view and the notice have the same stretch and followCurve shows just one of them, so
    // either fills the same place.
    all->addWidget(view_, 1);
    all->addWidget(notice_, 1);
    all->addWidget(heading);
    all->addWidget(dataBox_);
    all->addLayout(buttons);
    resize(560, 700);

    // The listener works on the widgets, so it is set up once they exist. The followCurve call
    // after it fills them from the present state, since a curve drawn before the window opened
    // sends it no change.
    listenForChanges(this, [this](Change what) {
        if (what == Change::Curve)
            followCurve();
        else if (what == Change::Point)
            followPoint();
    });
    followCurve();
}

GraphsWindow::~GraphsWindow() = default;

const GraphLayout& GraphsWindow::layout() const {
    return view_->layout();
}
QWidget* GraphsWindow::graphView() const {
    return view_;
}
const platform::Surface& GraphsWindow::surface() const {
    return view_->surface();
}
Extended GraphsWindow::markerX() const {
    return view_->markerX();
}
int GraphsWindow::drawCount() const {
    return view_->draws();
}

// isVisibleTo also answers for a window that is not on the screen yet, so the text can be read
// before it is shown.
QString GraphsWindow::notice() const {
    return notice_->isVisible() || notice_->isVisibleTo(this) ? notice_->text() : QString();
}

bool GraphsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != dataBox_ || event->type() != QEvent::KeyPress) return false;
    if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) return false;
    const QString selected = dataBox_->textCursor().selectedText();
    // selectedText has U+2029 where toPlainText has a line feed, one character for one, so equal
    // lengths mean that everything is selected. That case and an empty selection copy the stored
    // text; a partial selection is left to the box.
    if (!selected.isEmpty() && selected.size() < dataBox_->toPlainText().size()) return false;
    copyPointData();
    return true;
}

// A drag on a graph that the window's closing cuts short ends its scroll action.
void GraphsWindow::hideEvent(QHideEvent* event) {
    if (pressed_) {
        pressed_ = false;
        main_.movePointTo(AppState.scrollPos, true);
    }
    QWidget::hideEvent(event);
}

void GraphsWindow::followCurve() {
    data_ = readFrenetGraphs();
    const CurveKind k = AppState.shownKind;
    QString why;
    if (!AppState.curveDrawn)
        why = QStringLiteral("No hay ninguna curva dibujada.");
    else if (!data_.available)
        why = (k == kPlaneImplicit || k == kSpaceImplicit)
                  ? QStringLiteral("Las curvas implícitas no tienen datos de Frenet.")
                  : QStringLiteral("No hay ninguna curva dibujada.");
    notice_->setText(why);
    notice_->setVisible(!why.isEmpty());
    view_->setVisible(why.isEmpty());
    for (QPushButton* b : {highest_, lowest_, copy_, save_})
        b->setEnabled(data_.available);
    // Comes before followPoint, which places the line by the new layout. redraw repaints the whole
    // view, so a line that lands on its old column needs nothing more.
    view_->redraw();
    followPoint();
}

void GraphsWindow::followPoint() {
    point_ = data_.available ? sampleOfPoint() : -1;
    // The sample comes from the store and its arc length from data_; an index past data_ counts as
    // no point, which keeps the reads of data_.s in range here and in setMarker.
    if (point_ >= data_.count) point_ = -1;
    view_->setMarker(point_);
    const QString text =
        point_ >= 0 ? pointDataText(point_, data_.s[static_cast<std::size_t>(point_)]) : QString();
    // Setting the same text again would drop the user's selection in the box.
    if (text != text_) {
        text_ = text;
        dataBox_->setPlainText(text_);
    }
}

// Tries the 256 positions from 0 to 255 and keeps the one whose sample lies nearest along the arc,
// because a sample need not have a position of its own. The strict comparison keeps the lower
// position on a tie, and the present position is returned when none gives a usable sample. The
// argument must be a valid index into data_.s.
int GraphsWindow::positionOfSample(int i) const {
    int best = AppState.scrollPos;
    Extended bestGap = std::numeric_limits<Extended>::infinity();
    const Extended target = data_.s[static_cast<std::size_t>(i)];
    for (int pos = 0; pos <= 255; ++pos) {
        const int j = sampleAtPosition(pos);
        if (j < 0 || j >= data_.count) continue;
        const Extended gap = std::fabs(data_.s[static_cast<std::size_t>(j)] - target);
        if (gap < bestGap) best = pos, bestGap = gap;
    }
    return best;
}

void GraphsWindow::goToSample(int i) {
    // goToHighest and goToLowest pass their index unchecked and rely on this test.
    if (!data_.available || i < 0 || i >= data_.count) return;
    main_.movePointTo(positionOfSample(i), true);
}

void GraphsWindow::goToHighest() {
    goToSample(data_.highest[0]);
}

void GraphsWindow::goToLowest() {
    goToSample(data_.lowest[0]);
}

void GraphsWindow::copyPointData() {
    if (text_.isEmpty()) return;
    QGuiApplication::clipboard()->setText(text_);
}

void GraphsWindow::pointerOnGraph(QPointF at, bool release) {
    if (!data_.available) return;
    const GraphLayout& l = view_->layout();
    if (!pressed_) {
        // Only a press on a graph starts a drag. Once started, it goes on when the pointer leaves
        // the graph, until the button is released.
        if (release || graphAt(l, at.x(), at.y()) < 0) return;
        pressed_ = true;
    }
    const int i = nearestSampleByArc(data_, graphArcAt(l, at.x()));
    if (release) pressed_ = false;
    if (i < 0) {
        // The scroll action has to be ended even when no sample was found, so it ends at the
        // present position.
        if (release) main_.movePointTo(AppState.scrollPos, true);
        return;
    }
    main_.movePointTo(positionOfSample(i), release);
}

std::string GraphsWindow::saveGraphs(const QString& path) {
    return writeSurfacePicture(QFile::encodeName(path).toStdString(), view_->surface(),
                               [this](platform::VectorSink& sink) { view_->paintOn(sink); });
}

void GraphsWindow::saveGraphsWithChooser() {
    const QString path =
        choosePictureName(this, QStringLiteral("Guardar gráfica"), QStringLiteral("curvatura.png"));
    if (path.isEmpty()) return;
    // The reason as every failed write gives it, with the name the chooser picked.
    const std::string why =
        writeSurfacePicture(chosenFileName(path), view_->surface(),
                            [this](platform::VectorSink& sink) { view_->paintOn(sink); });
    if (!why.empty())
        platform::showMessageBox(this,
                                 QStringLiteral("No se ha podido guardar la gráfica.\n") +
                                     QString::fromStdString(why),
                                 QStringLiteral("Guardar gráfica"), platform::MessageIcon::Stop);
}

GraphsWindow* graphsWindow() {
    QWidget* main = static_cast<QWidget*>(AppState.mainDialog);
    // Found by object name among the direct children, so the constructor must set this same name.
    // No pointer is stored that closing the window, which deletes it, could leave dangling.
    return main ? main->findChild<GraphsWindow*>(kWindowName, Qt::FindDirectChildrenOnly) : nullptr;
}

GraphsWindow* showGraphsWindow(MainDialog& main) {
    GraphsWindow* window = graphsWindow();
    const bool opened = !window;
    // The parent has to be the main window, since graphsWindow searches its direct children; that
    // is how a later call finds this window instead of opening a second one.
    if (opened) window = new GraphsWindow(main, &main.window());
    showBesideMain(*window, opened);
    return window;
}
