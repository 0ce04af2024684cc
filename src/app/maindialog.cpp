#include "app/maindialog.h"

#include "app/notify.h"

#include "app/about.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/entrydialogs.h"
#include "app/filechooser.h"
#include "app/rescaledialog.h"
#include "app/tooltips.h"
#include "app/windowfocus.h"
#include "formula/formula.h"
#include "platform/inputloop.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/views.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

namespace {

namespace Id = ControlId::Main;
using Id::kConstructionGroupFirst, Id::kConstructionGroupLast, Id::kKindGroupFirst,
    Id::kKindGroupLast;

platform::Dialog* mainWindow() {
    return AppState.mainDialog;
}

} // namespace

void checkSelectionRadios() {
    if (platform::Dialog* d = mainWindow()) {
        d->checkRadioButton(kKindGroupFirst, kKindGroupLast, AppState.selectedKind);
        d->checkRadioButton(kConstructionGroupFirst, kConstructionGroupLast, AppState.construction);
    }
}

void applyConstructionRules() {
    const CurveKind k = AppState.shownKind;
    platform::Dialog* d = mainWindow();
    AppState.construction = kFrenetFrame;
    if (!d) return;
    for (const ConstructionRow& row : kConstructions)
        d->setControlEnabled(row.id, constructionEnabled(row.id, k));
    d->checkRadioButton(kConstructionGroupFirst, kConstructionGroupLast, kFrenetFrame);
    d->setControlText(Id::kFrenetFrame, isPlaneKind(k) ? "Diedro de Frenet" : "Triedro de Frenet");
}

void applyFocusRule() {
    if (!AppState.scrollBar) return;
    // The keyboard reaches the program only in its active window: a dialog or a box that has
    // just closed may leave no window active (its owner hidden, or a platform that activates
    // nothing by itself), and the keys would then go nowhere. That holds for every curve; only
    // the scrollbar's focus is kept from an implicit curve.
    QWidget* window = AppState.scrollBar->window();
    if (window->isVisible() && !window->isActiveWindow() && !QApplication::activeModalWidget())
        window->activateWindow();
    if (!AppState.planeImplicit && !AppState.spaceImplicit) {
        AppState.scrollBar->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Over an implicit curve the keys stay off the scrollbar; they go to "Ver Funciones", so
    // that the space bar never presses whatever button the last action left the focus on
    // ("Terminar" would end the program).
    if (AppState.mainDialog)
        if (QWidget* show = AppState.mainDialog->control(ControlId::Main::kShowFormulas))
            show->setFocus(Qt::OtherFocusReason);
}

MainDialog::MainDialog() {
    dialog_ = std::make_unique<platform::Dialog>(platform::dialogTemplate("principal"), nullptr);
    // The only window of the program: a normal frame so that it can be moved, a fixed size.
    dialog_->setWindowTitle("TRAZOLA");
    dialog_->setEnterSendsCommand1(false);
    dialog_->setWindowIcon(QIcon(":/icono.png"));
    scrollBar_ = dialog_->controlAs<QScrollBar>(Id::kScrollBar);
    scrollBar_->setFocusPolicy(Qt::StrongFocus);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(25);
    // Qt's own menu of the scrollbar would move the thumb past the scroll handling.
    scrollBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    scrollBar_->installEventFilter(this);
    dialog_->installEventFilter(this);
    reactivateAfterClosingWindows(*dialog_);
    // placeThumb blocks the scrollbar's signals, so only the user's own actions arrive here.
    QObject::connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            scroll(kLineUp);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            scroll(kLineDown);
            break;
        case QAbstractSlider::SliderPageStepSub:
            scroll(kPageUp);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            scroll(kPageDown);
            break;
        case QAbstractSlider::SliderToMinimum:
            scroll(kTop);
            break;
        case QAbstractSlider::SliderToMaximum:
            scroll(kBottom);
            break;
        case QAbstractSlider::SliderMove:
            // The thumb dragged, or put under the pointer by a click the style makes jump.
            scroll(kThumbTrack, scrollBar_->sliderPosition());
            break;
        default:
            break;
        }
    });
    // Every move of the thumb comes through the scroll handling above; a change from anywhere
    // else is put back, so that the thumb always stands at 255 - AppState.scrollPos.
    QObject::connect(scrollBar_, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (value == 255 - AppState.scrollPos) return;
        placeThumb();
    });
    clock_.start();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, this, [this] { feed(ScrollAction::Input::Timer); });
    explorer_ = std::make_unique<Explorer>(static_cast<ExploreHost&>(*this));
    commands_ = new Commands(*this);
    dialog_->placeMenuBar(commands_->menuBar());
}

MainDialog::~MainDialog() {
    // The dialog's last events (hiding, losing the focus) find this object half destroyed.
    scrollBar_->removeEventFilter(this);
    dialog_->removeEventFilter(this);
    wake_.stop();
    explorer_.reset();
    QObject::disconnect(scrollBar_, nullptr, this, nullptr);
    if (AppState.mainDialog == dialog_.get()) {
        AppState.mainDialog = nullptr;
        AppState.activeDialog = nullptr;
        AppState.drawDC = nullptr;
        AppState.dialDC = nullptr;
        AppState.drawArea = AppState.scrollBar = nullptr;
    }
}

void MainDialog::start() {
    dialog_->start(this);
}

int MainDialog::run() {
    start();
    dialog_->show();
    applyFocusRule();
    return dialog_->exec();
}

void MainDialog::beforeMessage() {
    if (AppState.mainDialog == dialog_.get()) checkSelectionRadios();
}

bool MainDialog::init() {
    platform::Dialog& d = *dialog_;
    d.checkRadioButton(kKindGroupFirst, kKindGroupLast, AppState.selectedKind);
    d.checkRadioButton(kConstructionGroupFirst, kConstructionGroupLast, AppState.construction);

    auto* drawArea = d.controlAs<platform::SurfaceControl>(Id::kDrawArea);
    auto* dialArea = d.controlAs<platform::SurfaceControl>(Id::kDial);
    AppState.drawArea = drawArea;
    platform::offerPicture(*drawArea,
                           [this](QWidget* parent) { return commands_->contextMenu(parent); });
    installDesktopEntries(*this);
    setMainToolTips(d);
    {
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setRange(0, 255);
        scrollBar_->setValue(255);
    }
    AppState.scrollBar = scrollBar_;
    AppState.scrollPos = 255;
    AppState.prevScrollPos = 255;

    auto screenRect = [](QWidget* w) {
        const QPoint g = w->mapToGlobal(QPoint(0, 0));
        return Rect16{static_cast<std::int16_t>(g.x()), static_cast<std::int16_t>(g.y()),
                      static_cast<std::int16_t>(g.x() + w->width()),
                      static_cast<std::int16_t>(g.y() + w->height())};
    };
    AppState.dialWindowRect = screenRect(dialArea);

    drawArea->resetSurface();
    dialArea->resetSurface();
    AppState.drawDC = &drawArea->surface();
    AppState.dialDC = &dialArea->surface();
    AppState.dialCentre = {26, 26};

    AppState.drawRect = {0, 0, static_cast<std::int16_t>(drawArea->width()),
                         static_cast<std::int16_t>(drawArea->height())};
    // The one-pixel black frame belongs to the control and is painted over the image's edge,
    // so drawing is clipped to the inside of it: a mark or a trace that reaches the edge can
    // then never outlive the redraw that clears the field.
    AppState.drawDC->setClip(QRect(1, 1, drawArea->width() - 2, drawArea->height() - 2));
    AppState.dialRect = {0, 0, static_cast<std::int16_t>(dialArea->width()),
                         static_cast<std::int16_t>(dialArea->height())};

    initDrawing();
    initCompilerTables();

    AppState.mainDialog = &d;
    AppState.activeDialog = &d;
    for (int i = 1; i <= 3; ++i)
        AppState.formulaText[i].clear();
    AppState.movingMarksShown = false;
    AppState.centreMarkShown = false;
    AppState.curveDrawn = false;
    AppState.shownKind = AppState.selectedKind;
    applyConstructionRules();
    AppState.freshStart = true;
    AppState.t0 = AppState.t1 = 0;
    AppState.xFrom = AppState.xTo = AppState.yFrom = AppState.yTo = 0;
    AppState.zFrom = AppState.zTo = 0;
    return false;
}

void MainDialog::command(int id) {
    // A command comes from elsewhere than the scrollbar, and may open a modal dialog or
    // redraw the view: a scroll action still open ends first.
    interruptScrollAction();
    switch (id) {
    case Id::kQuit:
        shutdown();
        return;
    case Id::kPlaneParametric:
    case Id::kPlaneImplicit:
    case Id::kPlaneCurvature:
    case Id::kPlaneField:
    case Id::kSpaceParametric:
    case Id::kSpaceImplicit:
    case Id::kSpaceCurvatureTorsion:
        AppState.selectedKind = static_cast<CurveKind>(id);
        dialog_->checkRadioButton(kKindGroupFirst, kKindGroupLast, id);
        break;
    case Id::kFrenetFrame:
    case Id::kInvolute:
    case Id::kEvolute:
    case Id::kSphereCentres:
        AppState.construction = static_cast<ConstructionKind>(id);
        dialog_->checkRadioButton(kConstructionGroupFirst, kConstructionGroupLast, id);
        break;
    case Id::kShowFormulas:
        openEntryDialog();
        AppState.activeDialog = dialog_.get();
        break;
    case Id::kRescale:
        openRescaleDialog();
        AppState.activeDialog = dialog_.get();
        break;
    case Id::kSave:
        if (AppState.curveDrawn)
            saveCurveWithChooser();
        else
            showError(kNoCurveToSave);
        AppState.activeDialog = dialog_.get();
        break;
    case Id::kLoad:
        loadCurveWithChooser();
        AppState.activeDialog = dialog_.get();
        break;
    case Id::kAbout: {
        AboutDialog about;
        about.run(dialog_.get());
        AppState.activeDialog = dialog_.get();
        break;
    }
    default:
        return; // ignored, no focus change
    }
    applyFocusRule();
    // A dialog or a chooser may have been open over the drawing area meanwhile.
    explorer_->pointerMayHaveMoved();
}

bool MainDialog::loadNamed(const std::string& name) {
    interruptScrollAction();
    const bool loaded = loadCurveNamed(name);
    AppState.activeDialog = dialog_.get();
    applyFocusRule();
    explorer_->pointerMayHaveMoved();
    return loaded;
}

void MainDialog::openEntryDialog() {
    runEntryDialog(dialog_.get());
}

void MainDialog::paint() {
    if (AppState.mainDialog != dialog_.get() || closed_) return;
    selectPen(Colour::Grey);
    // The dial face is always drawn in copy mode, whatever mode the last drawing left.
    AppState.drawDC->setRasterMode(platform::RasterMode::Copy);
    AppState.dialDC->setRasterMode(platform::RasterMode::Copy);
    const Rect16& r = AppState.dialRect;
    AppState.dialDC->ellipse(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, true);
    AppState.dialDC->ellipse(r.left + 4, r.top + 4, r.right - 4, r.bottom - 4, true);
    redrawKeptDial();
    if (AppState.curveDrawn) drawViewOf(AppState.shownKind);
}

void MainDialog::closeRequested() {
    shutdown();
}

// However the program ends ("Terminar", the frame's close button, the window manager), a
// scroll action still open ends first, while its marks and the store are there to erase from;
// after the release no input of the closing window (a key let go, the focus lost, the wheel's
// timer) reaches the scroll handling or the views again.
void MainDialog::shutdown() {
    interruptScrollAction();
    closed_ = true;
    releaseSampleStore();
    AppState.drawDC = nullptr;
    AppState.dialDC = nullptr;
    dialog_->end(1);
}

void MainDialog::scroll(int code, int thumbPos) {
    if (closed_) return;
    AppState.prevScrollPos = AppState.scrollPos;
    int p = 255 - AppState.scrollPos;
    switch (code) {
    case kLineUp:
        p -= 1;
        break;
    case kLineDown:
        p += 1;
        break;
    case kPageUp:
        p -= 25;
        break;
    case kPageDown:
        p += 25;
        break;
    case kThumbPosition:
    case kThumbTrack:
        p = thumbPos & 0xff;
        break;
    case kTop:
        p -= 5;
        break;
    case kBottom:
        p += 5;
        break;
    case kEndScroll:
        eraseConstruction();
        break;
    default:
        break;
    }
    int pos = 255 - p;
    pos = std::clamp(pos, 0, 255);
    AppState.scrollPos = static_cast<std::int16_t>(pos);
    placeThumb();
    if (code != kEndScroll) {
        action_.receive(ScrollAction::Input::Step, clock_.elapsed());
        explorer_->showPlainTitle(); // no coordinates while the point moves
    }
    if (AppState.scrollPos != AppState.prevScrollPos && AppState.curveDrawn) stepConstruction();
    // Every step, and the end of the scroll action, is told to the windows beside this one.
    if (code == kEndScroll || AppState.scrollPos != AppState.prevScrollPos)
        notifyChange(Change::Point);
}

void MainDialog::movePointTo(int pos, bool last) {
    if (closed_ || platform::CapturedInputLoop::active()) return;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != dialog_.get()) return;
    const int thumb = 255 - std::clamp(pos, 0, 255);
    if (last)
        feed(ScrollAction::Input::ThumbRelease, thumb);
    else
        scroll(kThumbTrack, thumb);
}

// The signals blocked: the thumb put in place is no action of the user.
void MainDialog::placeThumb() {
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setSliderPosition(255 - AppState.scrollPos);
    scrollBar_->setValue(255 - AppState.scrollPos);
}

bool MainDialog::feed(ScrollAction::Input in, int value, QPointF at) {
    const bool used = action_.receive(in, clock_.elapsed(), value, at.x(), at.y());
    const std::int64_t wake = action_.wakeTime();
    if (wake < 0)
        wake_.stop();
    else
        wake_.start(static_cast<int>(std::max<std::int64_t>(0, wake - clock_.elapsed())));
    // While the play runs every key, click and wheel of the program reaches the explorer.
    if (explorer_) explorer_->followPlay(action_.playing());
    return used;
}

// The scrollbar keeps its own state of a held button (the drag of the thumb, the repeat of an
// arrow): only a release it sees itself ends that, so one is sent to it, past this filter.
void MainDialog::letGoOfScrollBar() {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    {
        const QSignalBlocker quiet(scrollBar_);
        static_cast<QObject*>(scrollBar_)->event(&release);
    }
    placeThumb();
}

// The dialog's events as inputs of the scroll action; the machine decides what they do.
bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    using In = ScrollAction::Input;
    if (watched == dialog_.get()) {
        if (event->type() == QEvent::WindowDeactivate) feed(In::Leave);
        if (event->type() == QEvent::WindowBlocked) feed(In::ModalOpened);
        return false;
    }
    if (watched != scrollBar_) return false;
    switch (event->type()) {
    case QEvent::FocusOut:
        feed(In::FocusOut);
        return false;
    case QEvent::Hide:
        feed(In::Hide);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        feed(In::Press);
        return false;
    case QEvent::MouseButtonRelease:
        if (scrollBar_->isSliderDown()) {
            // The scrollbar sees the release first (it ends the drag there), then the action
            // takes the thumb's last position and ends.
            const int at = scrollBar_->sliderPosition();
            scrollBar_->event(event);
            feed(In::ThumbRelease, at);
            return true;
        }
        feed(In::Release);
        return false;
    case QEvent::KeyRelease:
        feed(static_cast<QKeyEvent*>(event)->isAutoRepeat() ? In::RepeatRelease : In::KeyRelease);
        return false;
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Space && ke->modifiers() == Qt::NoModifier) {
            if (!ke->isAutoRepeat()) startAnimation();
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        return feed(In::Wheel, static_cast<QWheelEvent*>(event)->angleDelta().y());
    default:
        return false;
    }
}
