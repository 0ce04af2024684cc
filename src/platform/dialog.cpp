#include "platform/dialog.h"

#include "platform/inputloop.h"
#include "platform/surface.h"
#include "platform/text.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QValidator>
#include <cmath>
#include <map>
#include <stdexcept>

static void registerResources() {
    Q_INIT_RESOURCE(resources);
}

namespace platform {

void initResources() {
    static const bool once = (registerResources(), true);
    (void)once;
}

namespace {

ControlKind kindFromName(const QString& s) {
    static const std::map<QString, ControlKind> names = {
        {"scrollbar", ControlKind::ScrollBar}, {"panel", ControlKind::Panel},
        {"frame", ControlKind::Frame},         {"blackframe", ControlKind::BlackFrame},
        {"radio", ControlKind::Radio},         {"static", ControlKind::Static},
        {"button", ControlKind::Button},       {"edit", ControlKind::Edit}};
    auto it = names.find(s);
    if (it == names.end()) throw std::runtime_error("unknown control kind " + s.toStdString());
    return it->second;
}

std::vector<DialogTemplate> loadTemplates() {
    initResources();
    QFile f(":/dialogs.json");
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("dialog templates missing");
    const QJsonArray all = QJsonDocument::fromJson(f.readAll()).array();
    std::vector<DialogTemplate> out;
    for (const auto& v : all) {
        const QJsonObject o = v.toObject();
        DialogTemplate t;
        t.name = o["name"].toString();
        t.caption = o["caption"].toString();
        t.font = o["font"].toString();
        t.pointSize = o["size"].toInt();
        const QJsonArray r = o["rect"].toArray();
        t.x = r[0].toInt(), t.y = r[1].toInt(), t.w = r[2].toInt(), t.h = r[3].toInt();
        for (const auto& cv : o["controls"].toArray()) {
            const QJsonArray c = cv.toArray();
            ControlTemplate ct;
            ct.id = c[0].toInt();
            ct.kind = kindFromName(c[1].toString());
            ct.text = c[2].toString();
            ct.x = c[3].toInt(), ct.y = c[4].toInt(), ct.w = c[5].toInt(), ct.h = c[6].toInt();
            const QString style = c.size() > 7 ? c[7].toString() : QString();
            ct.align = style.contains("centre")  ? Align::Centre
                       : style.contains("right") ? Align::Right
                                                 : Align::Left;
            ct.autoScroll = style.contains("autoscroll");
            t.controls.push_back(ct);
        }
        out.push_back(std::move(t));
    }
    return out;
}

// A shaded panel or frame of the old custom-control look: a light bevel, nothing else.
class BevelPanel : public QFrame {
  public:
    BevelPanel(QWidget* parent, bool raised) : QFrame(parent) {
        setFrameShape(QFrame::Panel);
        setFrameShadow(raised ? QFrame::Raised : QFrame::Sunken);
        setLineWidth(1);
    }
};

// The vertical scrollbar of the templates. The style's own thumb is nearly the colour of its
// track, and its keyboard focus is not shown at all: the thumb is a mid grey on the light
// track, and a frame in the highlight colour shows the focus. Size and place are the
// template's. The two arrow buttons are square, as wide as the bar, at its ends; the track
// and the thumb lie between them, so the thumb never covers an arrow and every pixel of it
// takes the press that drags it. The arrows' glyphs are painted here, as triangles, so they
// are sharp at any scale.
class TemplateScrollBar : public QScrollBar {
  public:
    explicit TemplateScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) { restyle(); }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollBar::resizeEvent(e);
        if (width() != styledWidth_) restyle();
    }

    void paintEvent(QPaintEvent* e) override {
        QScrollBar::paintEvent(e);
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? QColor(0x30, 0x30, 0x30) : QColor(0xa0, 0xa0, 0xa0));
        for (const QStyle::SubControl sc :
             {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
            const QRectF r = style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this);
            const qreal half = r.width() * 0.3, h = half;
            const QPointF c = r.center() + QPointF(0.5, 0.5);
            const qreal dir = sc == QStyle::SC_ScrollBarSubLine ? -1 : 1; // up, down
            const QPointF tri[3] = {c + QPointF(-half, -dir * h / 2),
                                    c + QPointF(half, -dir * h / 2), c + QPointF(0, dir * h / 2)};
            p.drawPolygon(tri, 3);
        }
    }

    // Two faults of the mouse handling are mended here. The style sheet's track halves overlap
    // the thumb's first and last rows by one pixel and win its hit test there, so a press on
    // those rows would page instead of taking the thumb. And on a scaled screen the windowing
    // system rounds a position in the lower half of a pixel to the pixel below, so a press on
    // the thumb's lowest device pixels arrives in the row under the thumb. Such presses, and the
    // drag that follows, are handed on moved into the thumb by as many rows.
    void mousePressEvent(QMouseEvent* e) override {
        shift_ = 0;
        if (e->button() == Qt::LeftButton) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const QPoint p = e->position().toPoint();
            const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                                        QStyle::SC_ScrollBarSlider, this);
            const QStyle::SubControl hit =
                style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, p, this);
            const bool arrow =
                hit == QStyle::SC_ScrollBarSubLine || hit == QStyle::SC_ScrollBarAddLine;
            const bool underThumb = devicePixelRatioF() > 1 && p.y() == thumb.bottom() + 1 &&
                                    p.x() >= thumb.left() && p.x() <= thumb.right() && !arrow;
            if (thumb.height() > 2 && hit != QStyle::SC_ScrollBarSlider &&
                (thumb.contains(p) || underThumb))
                shift_ = p.y() <= thumb.center().y() ? thumb.top() + 1 - p.y()
                                                     : thumb.bottom() - 1 - p.y();
        }
        forward(e, &TemplateScrollBar::basePress);
    }
    void mouseMoveEvent(QMouseEvent* e) override { forward(e, &TemplateScrollBar::baseMove); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        forward(e, &TemplateScrollBar::baseRelease);
        if (!(e->buttons() & Qt::LeftButton)) shift_ = 0;
    }

  private:
    void basePress(QMouseEvent* e) { QScrollBar::mousePressEvent(e); }
    void baseMove(QMouseEvent* e) { QScrollBar::mouseMoveEvent(e); }
    void baseRelease(QMouseEvent* e) { QScrollBar::mouseReleaseEvent(e); }
    // Hands the event on, moved by the shift in force.
    void forward(QMouseEvent* e, void (TemplateScrollBar::*handler)(QMouseEvent*)) {
        const QPointF d(0, shift_);
        if (shift_ == 0) {
            (this->*handler)(e);
            return;
        }
        QMouseEvent moved(e->type(), e->position() + d, e->scenePosition() + d,
                          e->globalPosition() + d, e->button(), e->buttons(), e->modifiers(),
                          e->pointingDevice());
        moved.setTimestamp(e->timestamp());
        (this->*handler)(&moved);
        e->setAccepted(moved.isAccepted());
    }

    void restyle() {
        styledWidth_ = width();
        // The buttons' height includes their 1-pixel borders, and the track starts below it.
        const int side = std::max(styledWidth_, 3);
        setStyleSheet(
            QStringLiteral(
                "QScrollBar:vertical { background: #e6e6e6; border: 1px solid #b4b4b4;"
                " margin: %1px 0 %1px 0; }"
                "QScrollBar:vertical:focus { border: 1px solid palette(highlight); }"
                "QScrollBar::handle:vertical { background: #8c8c8c; border: 1px solid #6e6e6e;"
                " min-height: 12px; }"
                "QScrollBar::handle:vertical:hover { background: #7d7d7d; }"
                "QScrollBar::handle:vertical:pressed { background: #5f5f5f; }"
                "QScrollBar::sub-line:vertical { subcontrol-origin: margin;"
                " subcontrol-position: top; height: %2px; background: #dcdcdc;"
                " border: 1px solid #b4b4b4; }"
                "QScrollBar::add-line:vertical { subcontrol-origin: margin;"
                " subcontrol-position: bottom; height: %2px; background: #dcdcdc;"
                " border: 1px solid #b4b4b4; }"
                "QScrollBar::sub-line:vertical:pressed, QScrollBar::add-line:vertical:pressed"
                " { background: #c4c4c4; }"
                "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical"
                " { width: 0; height: 0; }")
                .arg(side)
                .arg(side - 2));
    }
    int styledWidth_ = -1;
    int shift_ = 0; // rows a press at the thumb's edge and its drag are moved by
};

// An edit field that does not scroll: it takes what the user types or pastes only while the
// text fits its width, so the text is always in view from its first character. A text wider
// than the field that the program put in can still be shortened.
class FixedWidthEdit : public QLineEdit {
  public:
    explicit FixedWidthEdit(QWidget* parent) : QLineEdit(parent) {
        setValidator(new WidthValidator(this));
        // The validator sees the text as it would become; the text it may grow from is the
        // last one the field held.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { held_ = t; });
    }

  private:
    class WidthValidator : public QValidator {
      public:
        explicit WidthValidator(FixedWidthEdit* edit) : QValidator(edit), edit_(edit) {}
        State validate(QString& input, int&) const override {
            const QFontMetrics fm(edit_->font());
            const int width = fm.horizontalAdvance(input);
            return width <= edit_->room() || width <= fm.horizontalAdvance(edit_->held_)
                       ? Acceptable
                       : Invalid;
        }

      private:
        FixedWidthEdit* edit_;
    };

    // The width the text can take without scrolling: the contents of the frame less the
    // margins the line edit keeps on either side (2 pixels) and the cursor (1 pixel).
    int room() const {
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
        const QMargins m = textMargins();
        return r.width() - m.left() - m.right() - 2 * 2 - 1;
    }

    QString held_;
};

int mulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

} // namespace

const DialogTemplate& dialogTemplate(const QString& name) {
    static const std::vector<DialogTemplate> all = loadTemplates();
    for (const auto& t : all)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    throw std::out_of_range("no dialog template " + name.toStdString());
}

SurfaceControl::SurfaceControl(QWidget* parent) : QWidget(parent) {
    makeSurface();
}

// The control repaints only the pixels the surface changed, as the surface reports them (in
// the control's own coordinates: the image lies at 0, 0). A picture takes thousands of drawing
// calls: their boxes are joined, and the repaint of the union is asked for once, when the
// drawing is over and the event loop runs again, which is also when it would be painted. A
// step of a scroll action shows at once, and so does a picture drawn under a message box.
void SurfaceControl::watchSurface() {
    surface_->setChangedCallback([this](const QRect& changed) {
        changed_ |= changed;
        if (repaintQueued_) return;
        repaintQueued_ = true;
        QMetaObject::invokeMethod(this, &SurfaceControl::repaintChanged, Qt::QueuedConnection);
    });
}

void SurfaceControl::repaintChanged() {
    repaintQueued_ = false;
    ++repaintsAsked_;
    update(changed_);
    changed_ = QRect();
}

SurfaceControl::~SurfaceControl() = default;

void SurfaceControl::showSurface() {
    if (drawing_) return;
    drawing_ = true;
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

void SurfaceControl::makeSurface() {
    surface_ = std::make_unique<Surface>(width(), height(), devicePixelRatioF());
    watchSurface();
}

bool SurfaceControl::setDevicePixelRatio(double ratio) {
    const Surface fresh(surface_->width(), surface_->height(), ratio);
    if (fresh.ratio() == surface_->ratio()) return false;
    const QRect clip = surface_->clip();
    const std::uint32_t pen = surface_->penColour();
    const RasterMode mode = surface_->rasterMode();
    *surface_ = fresh;
    surface_->setClip(clip);
    surface_->setPenColour(pen);
    surface_->setRasterMode(mode);
    watchSurface();
    update();
    return true;
}

bool SurfaceControl::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    bool scaleMayChange = e->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    scaleMayChange = scaleMayChange || e->type() == QEvent::DevicePixelRatioChange;
#endif
    if (scaleMayChange && setDevicePixelRatio(devicePixelRatioF()))
        if (auto* d = dynamic_cast<Dialog*>(window()))
            QMetaObject::invokeMethod(
                d, [d] { d->repaintNow(); }, Qt::QueuedConnection);
    return handled;
}

void SurfaceControl::resetSurface() {
    showSurface();
    makeSurface();
}

void SurfaceControl::resizeEvent(QResizeEvent*) {
    if (surface_->width() != width() || surface_->height() != height()) makeSurface();
}

// The image carries its device pixel ratio, so it lands on the screen pixel for pixel. The
// control's own black frame covers the device pixels of the outermost logical pixels, so it
// meets the drawing's clip without a gap at any ratio.
void SurfaceControl::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (!drawing_) { // a plain black frame: the dialog shows through inside
        p.fillRect(0, 0, width(), 1, Qt::black);
        p.fillRect(0, height() - 1, width(), 1, Qt::black);
        p.fillRect(0, 0, 1, height(), Qt::black);
        p.fillRect(width() - 1, 0, 1, height(), Qt::black);
        return;
    }
    const QImage& img = surface_->image();
    const qreal dpr = img.devicePixelRatio();
    // Only the part to repaint is copied, from its device pixels, unscaled.
    const QRect part = e->rect().intersected(rect());
    const QRect source(static_cast<int>(std::floor(part.x() * dpr)),
                       static_cast<int>(std::floor(part.y() * dpr)),
                       static_cast<int>(std::ceil(part.width() * dpr)),
                       static_cast<int>(std::ceil(part.height() * dpr)));
    p.drawImage(QPointF(source.x() / dpr, source.y() / dpr), img, source);
    const qreal dw = img.width(), dh = img.height();
    const qreal l = surface_->toDevice(1), t = surface_->toDevice(1);
    const qreal r = surface_->toDevice(surface_->width() - 1);
    const qreal b = surface_->toDevice(surface_->height() - 1);
    auto strip = [&](qreal x0, qreal y0, qreal x1, qreal y1) {
        if (x1 > x0 && y1 > y0)
            p.fillRect(QRectF(x0 / dpr, y0 / dpr, (x1 - x0) / dpr, (y1 - y0) / dpr), Qt::black);
    };
    strip(0, 0, dw, t);
    strip(0, b, dw, dh);
    strip(0, t, l, b);
    strip(r, t, dw, b);
}

Dialog::Dialog(const DialogTemplate& tpl, QWidget* owner) : QDialog(owner), tpl_(tpl) {
    setWindowTitle(tpl.caption);
    // Liberation Serif has the metrics of Times New Roman. The size is set as the font's em
    // height in logical pixels, as the templates' own system did; Qt scales logical pixels to
    // the screen, so the dialogs keep their proportions at any screen scale.
    QFont font(tpl.font == "Times New Roman" ? QStringLiteral("Liberation Serif") : tpl.font);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
    font.setPixelSize(std::max(1, mulDiv(tpl.pointSize, dpi, 72)));
    setFont(font);
    const QFontMetrics fm(font);
    const int w52 = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = std::max(1, (w52 / 26 + 1) / 2);
    baseY_ = std::max(1, fm.height());

    std::vector<QWidget*> panels;
    for (const ControlTemplate& c : tpl.controls) {
        QWidget* w = nullptr;
        const QString text = c.text;
        switch (c.kind) {
        case ControlKind::ScrollBar:
            w = new TemplateScrollBar(this);
            break;
        case ControlKind::Panel:
        case ControlKind::Frame: {
            auto* p = new BevelPanel(this, c.kind == ControlKind::Panel);
            panels.push_back(p);
            w = p;
            break;
        }
        case ControlKind::BlackFrame:
            w = new SurfaceControl(this);
            break;
        case ControlKind::Radio: {
            auto* rb = new QRadioButton(text, this);
            rb->setAutoExclusive(false);
            const int id = c.id;
            connect(rb, &QRadioButton::clicked, this, [this, id] { command(id); });
            w = rb;
            break;
        }
        case ControlKind::Static: {
            auto* l = new QLabel(text, this);
            l->setAlignment((c.align == Align::Centre  ? Qt::AlignHCenter
                             : c.align == Align::Right ? Qt::AlignRight
                                                       : Qt::AlignLeft) |
                            Qt::AlignTop);
            l->setWordWrap(c.align == Align::Centre && c.h > 10);
            w = l;
            break;
        }
        case ControlKind::Button: {
            auto* b = new QPushButton(text, this);
            b->setAutoDefault(false);
            const int id = c.id;
            connect(b, &QPushButton::clicked, this, [this, id] { command(id); });
            w = b;
            break;
        }
        case ControlKind::Edit: {
            auto* e = c.autoScroll ? new QLineEdit(this) : new FixedWidthEdit(this);
            e->setMaxLength(199);
            e->setFrame(true);
            w = e;
            break;
        }
        }
        w->setGeometry(unitsToPixelsX(c.x), unitsToPixelsY(c.y), unitsToPixelsX(c.w),
                       unitsToPixelsY(c.h));
        controls_.emplace_back(c.id, w);
    }
    // Panels and frames lie under every other control, the first one lowest.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        (*it)->lower();
    setFixedSize(unitsToPixelsX(tpl.w), unitsToPixelsY(tpl.h));
    if (owner) move(owner->mapToGlobal(QPoint(unitsToPixelsX(tpl.x), unitsToPixelsY(tpl.y))));
}

Dialog::~Dialog() = default;

void Dialog::placeMenuBar(QWidget* bar) {
    const int h = bar->sizeHint().height();
    for (const auto& [id, w] : controls_)
        w->move(w->x(), w->y() + h);
    bar->setGeometry(0, 0, width(), h);
    setFixedSize(width(), height() + h);
}

int Dialog::unitsToPixelsX(int du) const {
    return mulDiv(du, baseX_, 4);
}
int Dialog::unitsToPixelsY(int du) const {
    return mulDiv(du, baseY_, 8);
}

QWidget* Dialog::control(int id) const {
    for (const auto& [cid, w] : controls_)
        if (cid == id) return w;
    return nullptr;
}

void Dialog::setControlText(int id, const std::string& text1252) {
    QWidget* w = control(id);
    const QString t = fromWin1252(text1252);
    if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        e->setText(t);
        e->setCursorPosition(0);
    } else if (auto* l = dynamic_cast<QLabel*>(w))
        l->setText(t);
    else if (auto* b = dynamic_cast<QAbstractButton*>(w))
        b->setText(t);
}

std::string Dialog::controlText(int id, int limit) const {
    QWidget* w = control(id);
    QString t;
    if (auto* e = dynamic_cast<QLineEdit*>(w))
        t = e->text();
    else if (auto* l = dynamic_cast<QLabel*>(w))
        t = l->text();
    else if (auto* b = dynamic_cast<QAbstractButton*>(w))
        t = b->text();
    std::string s = toWin1252(t);
    if (limit > 0 && static_cast<int>(s.size()) > limit - 1)
        s.resize(static_cast<size_t>(limit - 1));
    return s;
}

void Dialog::setControlToolTip(int id, const QString& text) {
    for (const auto& [cid, w] : controls_)
        if (cid == id) w->setToolTip(text);
}

void Dialog::setControlEnabled(int id, bool enabled) {
    if (QWidget* w = control(id)) w->setEnabled(enabled);
}

bool Dialog::isControlEnabled(int id) const {
    QWidget* w = control(id);
    return w && w->isEnabled();
}

void Dialog::checkRadioButton(int first, int last, int id) {
    for (const auto& [cid, w] : controls_)
        if (cid >= first && cid <= last)
            if (auto* rb = dynamic_cast<QRadioButton*>(w)) rb->setChecked(cid == id);
}

bool Dialog::isChecked(int id) const {
    auto* b = dynamic_cast<QAbstractButton*>(control(id));
    return b && b->isChecked();
}

void Dialog::focusControl(int id) {
    if (QWidget* w = control(id)) w->setFocus(Qt::OtherFocusReason);
}

void Dialog::focusAndSelect(int id) {
    QWidget* w = control(id);
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = dynamic_cast<QLineEdit*>(w)) e->selectAll();
}

void Dialog::start(DialogProcedure* proc) {
    proc_ = proc;
    proc_->dialog = this;
    ended_ = false;
    proc_->beforeMessage();
    if (proc_->init()) {
        for (const auto& [cid, w] : controls_)
            if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
}

void Dialog::command(int id) {
    if (!proc_ || ended_) return;
    proc_->beforeMessage();
    proc_->command(id);
}

void Dialog::end(int result) {
    ended_ = true;
    result_ = result;
    done(result);
}

int Dialog::run(DialogProcedure* proc) {
    start(proc);
    if (ended_) return result_;
    exec();
    return result_;
}

// The procedure's beforeMessage runs at the start of every message the dialog handles: its
// commands, and the events that show, activate, paint or are aimed at the dialog itself.
bool Dialog::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::Enter:
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        if (proc_ && !ended_) proc_->beforeMessage();
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

// Escape does not close a dialog of this program; only its own buttons do.
void Dialog::reject() {}

// Enter delivers command 1, as a click of the control with id 1 would, unless the focus is on
// another push button, which Enter then clicks.
void Dialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = dynamic_cast<QPushButton*>(focusWidget())) {
            b->click();
        } else if (enterSendsOk_) {
            command(1);
        }
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Dialog::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (proc_ && !ended_) proc_->closeRequested();
}

// The drawing controls keep their pictures in their own images, so nothing is lost when the
// window is covered or uncovered: the procedure's repaint runs when the dialog is shown, just
// after the show event rather than inside it, because it may show a message box.
void Dialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (proc_ && !ended_ && !paintPending_) {
        paintPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                paintPending_ = false;
                // While a captured input loop runs (the start-point picker), the drawings on
                // the surfaces belong to it; the images keep the picture meanwhile.
                if (!CapturedInputLoop::active()) repaintNow();
            },
            Qt::QueuedConnection);
    }
}

void Dialog::repaintNow() {
    if (proc_ && !ended_) {
        proc_->beforeMessage();
        proc_->paint();
    }
}

} // namespace platform
