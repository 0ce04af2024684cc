// The seeded soak: a model of an impatient user picks plausible actions at random from a seed
// and plays them on the main dialog through real input events (clicks, keys, the wheel, drags),
// answering every dialog and message box it opens. It also looks at the picture: Ctrl + wheel,
// drags over it (pan and turn), the zoom keys, Ctrl+0 and "Vista inicial", the play of the
// construction ("Animar" or the space bar), to its end or stopped by a key, a click or the wheel,
// and the views' options of the "Ver" menu (a construction kept by choice is let be).
// After every action it checks that no box is left open that it did not open, that the thumb stands
// at 255 - AppState.scrollPos, that a scroll action once ended has left the readouts empty and the
// drawing area and the dial as they were, that an accepted entry dialog leaves the kind checked
// that is shown, that the focus rule holds and that no hourglass is left up. On a failure it prints
// the seed and the actions up to the first failing check: the shortest prefix of this run that
// fails.
//
// TRAZOLA_SOAK_SEED and TRAZOLA_SOAK_ACTIONS choose the run (scripts/soak SEED ACTIONS).
#include "area_input.h"
#include "main_fixture.h"
#include "picture_menu.h"
#include "scrollbar_input.h"

#include "app/commands.h"
#include "app/exampleswindow.h"
#include "app/filechooser.h"
#include "app/gallery.h"
#include "app/graphswindow.h"
#include "app/parameterwindow.h"
#include "platform/inputloop.h"
#include "platform/messages.h"
#include "state/state.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace Main = ControlId::Main;

namespace {

// The resident memory of the process, in bytes (0 where /proc is missing).
long long residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

unsigned long long envNumber(const char* name, unsigned long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Formula texts: good ones, and hostile ones (bad syntax, other variables, huge or
// undefined values, long and non-ASCII texts).
const char* const kParamFormulas[] = {
    "t",
    "cos(t)",
    "sin(t)",
    "t^2",
    "t/4",
    "exp(-t)",
    "cotg(argth(((t)(t))(pi)))",
    "1/t",
    "ln(t)",
    "sqrt(t)",
    "t^100",
    "exp(exp(t))",
    "2*pi*t",
    "sin(3*t)*cos(t)",
    "(t+1",
    "x",
    "",
    "t*",
    "1e308*t*t",
    "tg(t)",
    "abs(t)-1",
    "-t",
    "0",
    "t^(-3)",
    "ñ",
    "sin(t)+sin(t)+sin(t)+sin(t)+sin(t)+sin(t)+sin(t)+sin(t)+sin(t)+sin(t)+sin(t)+sin(t)",
    "p*cos(t)",
    "q*sin(t)+t^r",
    "exp(p*100*t)",
    "p*t",
    "sin(p*t)",
    "p+q*t"};
const char* const kImplicitFormulas[] = {"x^2+y^2-1",
                                         "x*y-0.5",
                                         "x^2-y",
                                         "x^2+y^2+z^2-1",
                                         "z",
                                         "x+y+z-1",
                                         "x^2+y^2-0.25",
                                         "sin(x)-y",
                                         "1/x-y",
                                         "t",
                                         "(x",
                                         "",
                                         "x^2+y^2+z^2-4",
                                         "z-x*y",
                                         "x^2+y^2-p",
                                         "x^2+y^2+z^2-p-1"};
const char* const kLimits[] = {"0",   "1", "-1", "6.3",   "12.6", "-3",   "100",  "1e6",
                               "abc", "",  "2",  "0.001", "3.14", "-6.3", "1..2", "5e-3"};
const char* const kFactors[] = {"2", "0.5", "1", "10", "0.1", "-1", "0", "abc", "", "1e30", "3"};

class Soak : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        platform::setMessageBoxRecorder({}); // the real boxes: the model closes them
        main->setWheelBurstGap(15);
        main->setAnimationLength(150);
        main->window().show();
        main->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main->window()));
        ASSERT_TRUE(files.isValid());
        setFileChooserRunner([this](ChooserPurpose) -> std::optional<std::string> {
            const int pick = roll(6);
            log("  chooser: " + std::to_string(pick));
            if (pick == 0) return std::nullopt;
            if (pick == 4) return std::string("/nonexistent/dir/curve.tzl");
            if (pick == 5) {
                QFile junk(files.filePath("junk.tzl"));
                if (junk.open(QIODevice::WriteOnly)) junk.write("not a curve at all");
                return files.filePath("junk.tzl").toStdString();
            }
            return files.filePath(QString("c%1.tzl").arg(pick)).toStdString();
        });
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            // A run that stops making progress is stuck in some loop: say where, and stop.
            if (progress.elapsed() - lastProgress > 30000) {
                std::fprintf(stderr, "soak stuck after:\n");
                for (const std::string& line : actions)
                    std::fprintf(stderr, "%s\n", line.c_str());
                std::_Exit(1);
            }
            answerModal();
        });
        progress.start();
        poll.start();
    }
    void TearDown() override {
        poll.stop();
        setFileChooserRunner({});
        MainDialogFixture::TearDown();
    }

    QScrollBar* bar() { return main->window().controlAs<QScrollBar>(Main::kScrollBar); }
    int roll(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return roll(100) < percent; }
    template <typename T, std::size_t N> const T& pick(const T (&items)[N]) {
        return items[roll(static_cast<int>(N))];
    }
    void log(const std::string& line) {
        actions.push_back(line);
        if (verbose) std::fprintf(stderr, "%s\n", line.c_str());
        lastProgress = progress.elapsed();
    }

    // --- The user's answers to the dialogs and boxes it meets. ---

    void typeInto(QLineEdit* e, const QString& text) {
        if (!e || !e->isEnabled()) return;
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(e, c.toLatin1());
            } else { // a letter without a key of its own: the text alone, as an input method
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(e, &press);
            }
        }
    }
    static QAbstractButton* buttonOf(QWidget* d, int id) {
        auto* pd = dynamic_cast<platform::Dialog*>(d);
        return pd ? pd->controlAs<QAbstractButton>(id) : nullptr;
    }
    // Presses keys in a dialog that must not close it.
    void fidget(QWidget* d) {
        for (int n = roll(3); n > 0; --n) {
            const Qt::Key k = chance(50) ? Qt::Key_Tab : Qt::Key_Escape;
            QWidget* to = d->focusWidget() ? d->focusWidget() : d;
            log(std::string("  key ") + (k == Qt::Key_Tab ? "Tab" : "Escape"));
            QTest::keyClick(to, k);
        }
    }

    void answerBox(QMessageBox* box) {
        log("  box \"" + box->text().left(50).toStdString() + "\"");
        if (chance(50)) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (box->isVisible()) box->done(QMessageBox::Ok); // a key that missed the box
    }

    void answerEntry(platform::Dialog* d) {
        const QString name = d->dialogTemplateData().name;
        const bool accept = chance(75);
        log("  " + name.toStdString() + (accept ? " Aceptar" : " Cancelar"));
        if (accept) {
            auto field = [&](int id, const char* text) {
                if (auto* e = d->controlAs<QLineEdit>(id); e && e->isEnabled()) {
                    log(std::string("    ") + std::to_string(id) + " = «" + text + "»");
                    typeInto(e, QString::fromUtf8(text));
                }
            };
            if (name == "FParam3D") {
                for (int id : {103, 104, 105})
                    if (chance(70)) field(id, pick(kParamFormulas));
                if (chance(60)) {
                    const bool ordered = chance(80);
                    const char* lo = ordered ? "0" : pick(kLimits);
                    const char* hi = ordered ? (chance(50) ? "6.3" : "12.6") : pick(kLimits);
                    field(112, lo);
                    field(111, hi);
                }
            } else {
                const bool space = name == "FImpl3D";
                field(103, pick(kImplicitFormulas));
                if (space) field(104, pick(kImplicitFormulas));
                const bool ordered = chance(80);
                for (int id = 110; id <= (space ? 115 : 113); id += 2) {
                    field(id, ordered ? "-1.5" : pick(kLimits));
                    field(id + 1, ordered ? "1.5" : pick(kLimits));
                }
            }
        }
        fidget(d);
        QAbstractButton* b = buttonOf(d, accept ? 1 : 0);
        if (accept && AppState.selectedKind == kPlaneField) schedulePick();
        if (b) QTest::mouseClick(b, Qt::LeftButton);
        if (accept && !d->isVisible() && d->ended() && d->endResult() == 1) accepted = true;
        if (d->isVisible() && !d->ended() && chance(50)) {
            // Refused: give up on it (the next poll may also try again).
            log("  " + name.toStdString() + " Cancelar");
            if (QAbstractButton* c = buttonOf(d, 0)) QTest::mouseClick(c, Qt::LeftButton);
        }
    }

    void answerRescale(platform::Dialog* d) {
        const bool accept = chance(70);
        const char* f = pick(kFactors);
        log(std::string("  Reescala ") +
            (accept ? "Aceptar «" + std::string(f) + "»" : "Cancelar"));
        if (accept) typeInto(d->controlAs<QLineEdit>(ControlId::Rescale::kFactor), f);
        fidget(d);
        if (QAbstractButton* b = buttonOf(d, accept ? 1 : 0)) QTest::mouseClick(b, Qt::LeftButton);
        if (d->isVisible() && !d->ended())
            if (QAbstractButton* c = buttonOf(d, 0)) QTest::mouseClick(c, Qt::LeftButton);
    }

    void answerAbout(platform::Dialog* d) {
        log("  credits Continuar");
        fidget(d);
        if (heldKey) { // the key held on the scrollbar is let go in the credits
            QTest::keyRelease(d->focusWidget() ? d->focusWidget() : d, heldKey);
            heldKey = Qt::Key(0);
        }
        if (QAbstractButton* b = buttonOf(d, 1)) QTest::mouseClick(b, Qt::LeftButton);
    }

    // The top modal window, answered once at a time; a box that opens from inside an answer
    // is answered from the box's own loop. The answer runs from a timer of its own: a timer
    // does not fire again inside its own handler, so the poll only looks and schedules.
    void answerModal() {
        if (QWidget* popup = QApplication::activePopupWidget()) { // no menu is ever asked for
            strayModal = std::string("a popup ") + popup->metaObject()->className();
            popup->close();
            return;
        }
        QWidget* top = QApplication::activeModalWidget();
        if (!top || answering.count(top) || !top->isVisible()) return;
        if (!expectingModal) {
            strayModal = top->windowTitle().toStdString();
            if (auto* box = qobject_cast<QMessageBox*>(top))
                box->done(0);
            else
                top->close();
            return;
        }
        answering.insert(top);
        QPointer<QWidget> guard(top);
        QTimer::singleShot(0, [this, top, guard] {
            if (guard && guard->isVisible()) answer(top);
            answering.erase(top);
        });
    }

    void answer(QWidget* top) {
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            answerBox(box);
        } else if (auto* d = dynamic_cast<platform::Dialog*>(top)) {
            const QString name = d->dialogTemplateData().name;
            if (name == "About")
                answerAbout(d);
            else if (name == "Reescala")
                answerRescale(d);
            else
                answerEntry(d);
        }
    }

    // The start-point pick after "Aceptar" of kind 109: the border dragged out, then the
    // start point and a direction, with the waits the picker's blinks need.
    void schedulePick() {
        log("  pick");
        QTimer::singleShot(30, [this] {
            auto* area = AppState.drawArea;
            if (!area) return;
            auto send = [area](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
                // A drag on the picture turns or pans it: the pick's input is sent only while
                // the picker runs (an entry dialog that refused its formulas starts none).
                if (!platform::CapturedInputLoop::active()) return;
                QMouseEvent e(t, QPointF(p), QPointF(area->mapToGlobal(p)),
                              t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                              Qt::NoModifier);
                QCoreApplication::sendEvent(area, &e);
            };
            const ScreenPoint c = AppState.pickerCentre;
            const int unit = static_cast<int>(AppState.pickerUnit);
            send(QEvent::MouseMove, {5, 5}, Qt::NoButton);
            send(QEvent::MouseButtonPress, {c.x + unit, c.y}, Qt::LeftButton);
            send(QEvent::MouseMove, {c.x + unit + 10, c.y}, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, {c.x + unit + 10, c.y}, Qt::NoButton);
            QTimer::singleShot(600, [send, c] {
                send(QEvent::MouseMove, {30, 30}, Qt::NoButton);
                QTimer::singleShot(200, [send, c] {
                    send(QEvent::MouseButtonPress, {c.x + 20, c.y - 10}, Qt::LeftButton);
                    send(QEvent::MouseMove, {c.x + 30, c.y - 10}, Qt::LeftButton);
                    send(QEvent::MouseButtonRelease, {c.x + 40, c.y - 10}, Qt::NoButton);
                });
            });
        });
    }

    // --- Actions on the main dialog. ---

    void click(int id, const std::string& what) {
        auto* b = main->window().controlAs<QAbstractButton>(id);
        // A disabled button takes no input: a scroll action in progress goes on.
        if (b && !b->isEnabled()) untouched = true;
        log("click " + what + (untouched ? " (disabled)" : ""));
        // The commands that may compute, load or rescale a curve change the picture.
        if (id == Main::kShowFormulas || id == Main::kRescale || id == Main::kSave ||
            id == Main::kLoad)
            changesPicture = true;
        if (!untouched) { // what was held on the scrollbar is let go elsewhere
            heldKey = Qt::Key(0);
            mouseHeld = false;
        }
        expectingModal = true;
        if (b) QTest::mouseClick(b, Qt::LeftButton);
        expectingModal = false;
    }

    // Keys go where the window system sends them: to the widget with the focus.
    QWidget* keyTarget() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &main->window();
    }
    void sendKey(QEvent::Type type, Qt::Key k, bool autoRepeat) {
        QKeyEvent e(type, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(keyTarget(), &e);
    }

    // The key held on the scrollbar is let go, and the thumb held there.
    void letGoOfWhatIsHeld() {
        if (heldKey) {
            log("release " + QKeySequence(heldKey).toString().toStdString());
            sendKey(QEvent::KeyRelease, heldKey, false);
            heldKey = Qt::Key(0);
        }
        if (mouseHeld) {
            log("release the thumb");
            QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, mouseAt);
            mouseHeld = false;
        }
    }

    void scrollAction() {
        // Whether the construction that runs now is the involute (which moves scrollPos).
        noteInvolute();
        static const Qt::Key keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                       Qt::Key_Home, Qt::Key_End,  Qt::Key_Left,   Qt::Key_Right};
        QScrollBar* sb = bar();
        const int what = roll(7);
        if (what == 6) { // a wait, with whatever is held still held
            log("wait");
            QTest::qWait(30);
            open = heldKey || mouseHeld;
            return;
        }
        // A key or a button still held is let go before the next thing is done.
        letGoOfWhatIsHeld();
        switch (what) {
        case 0:
        case 1: { // a key, maybe held, maybe still held when the next action comes
            const Qt::Key k = pick(keys);
            const int repeats = roll(6);
            const bool keepHeld = chance(10);
            // Without the focus (an implicit curve keeps it off the scrollbar) the keys go to
            // another control and a scroll action in progress goes on.
            if (keyTarget() != sb) untouched = true;
            log("key " + QKeySequence(k).toString().toStdString() + " x" +
                std::to_string(repeats + 1) + (keepHeld ? " held" : ""));
            sendKey(QEvent::KeyPress, k, false);
            for (int i = 0; i < repeats; ++i)
                sendKey(QEvent::KeyPress, k, true);
            if (keepHeld) {
                heldKey = k;
                open = true;
            } else {
                sendKey(QEvent::KeyRelease, k, false);
            }
            break;
        }
        case 2: { // the wheel, in notches or in a touchpad's small steps
            static const int deltas[] = {-120, 120, -15, 15, -40, 40, -240, 240, -8};
            const int n = 1 + roll(6);
            const bool rest = chance(70);
            std::string line = "wheel";
            for (int i = 0; i < n; ++i) {
                const int d = pick(deltas);
                line += " " + std::to_string(d);
                sendWheel(sb, d);
            }
            log(line + (rest ? " rest" : ""));
            if (rest)
                QTest::qWait(40);
            else
                open = true;
            break;
        }
        case 3: { // an arrow or a page area clicked, or pressed a while
            static const QStyle::SubControl parts[] = {
                QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
                QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage};
            const QStyle::SubControl sc = pick(parts);
            const QRect r = scrollBarPart(sb, sc);
            if (r.isEmpty()) return;
            const Qt::MouseButton button = chance(85) ? Qt::LeftButton : Qt::MiddleButton;
            const int hold = chance(15) ? 20 + roll(600) : 0;
            log("press part " + std::to_string(int(sc)) + " button " + std::to_string(button) +
                " for " + std::to_string(hold) + " ms");
            QTest::mousePress(sb, button, Qt::NoModifier, r.center());
            if (hold) QTest::qWait(hold);
            QTest::mouseRelease(sb, button, Qt::NoModifier, r.center());
            break;
        }
        case 4: { // the thumb dragged, perhaps not let go before the next action
            const QPoint grab = scrollBarPart(sb, QStyle::SC_ScrollBarSlider).center();
            const int moves = 1 + roll(4);
            const bool keepHeld = chance(8);
            std::string line = "drag";
            QTest::mousePress(sb, Qt::LeftButton, Qt::NoModifier, grab);
            QPoint at = grab;
            for (int i = 0; i < moves; ++i) {
                at += QPoint(0, roll(161) - 80);
                line += " " + std::to_string(at.y());
                QTest::mouseMove(sb, at);
            }
            log(line + (keepHeld ? " held" : ""));
            if (keepHeld) {
                open = mouseHeld = true;
                mouseAt = at;
            } else {
                QTest::mouseRelease(sb, Qt::LeftButton, Qt::NoModifier, at);
            }
            break;
        }
        case 5: { // the right button, and the menu key
            const QPoint at = scrollBarPart(sb, QStyle::SC_ScrollBarAddPage).center();
            log("context menu");
            expectingModal = false;
            QTest::mouseClick(sb, Qt::RightButton, Qt::NoModifier, at);
            QContextMenuEvent e(chance(50) ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard,
                                at, sb->mapToGlobal(at));
            QApplication::sendEvent(sb, &e);
            break;
        }
        default:
            break;
        }
    }

    // --- Looking at the picture: zoom, pan, turn, reset and the play. ---

    QWidget* area() { return AppState.drawArea; }
    QPoint somewhereOnArea() {
        return {10 + roll(std::max(1, area()->width() - 20)),
                10 + roll(std::max(1, area()->height() - 20))};
    }
    // Opens the drawing area's menu and triggers the entry `text` when it is enabled.
    bool pictureMenuEntry(const QString& text) {
        const bool enabled = choosePictureMenuEntry(area(), somewhereOnArea(), text);
        // Test platform: a shown menu takes the activation and leaves no window active when
        // it goes; a desktop's window system gives it back to the window the menu belongs to
        // (a popup never takes it there), and so does the user here.
        QCoreApplication::processEvents();
        if (!QApplication::activeWindow()) {
            main->window().activateWindow();
            if (!QTest::qWaitForWindowActive(&main->window()))
                fail("the main window does not become active after its menu");
        }
        return enabled;
    }

    // Whether the construction that may run now is the involute (which moves scrollPos): the
    // thumb may then stay where the user put it until the next scroll message. The steps draw
    // over the curve shown.
    void noteInvolute() {
        if (AppState.construction == kInvolute && isPlaneKind(AppState.shownKind))
            involuteRan = true;
    }

    void exploreAction(bool wasOpen) {
        // What is held is let go first, and a burst of wheel steps comes to its end: these act
        // on the picture, which waits while a scroll action runs (the tests of the main
        // dialog check that it waits).
        letGoOfWhatIsHeld();
        if (wasOpen) QTest::qWait(40);
        changesPicture = true;
        switch (roll(9)) {
        case 7:
        case 8: { // one of the views' options turned over from the "Ver" menu
            static const char* const toggles[] = {"&Números en los ejes", "C&uadrícula",
                                                  "Sin &gafas", "&Conservar construcción"};
            const char* text = pick(toggles);
            QAction* a = main->commands().action(QString::fromUtf8(text));
            if (!a) return fail(std::string("no entry ") + text);
            main->commands().refresh();
            const bool enabled = a->isEnabled();
            const ViewOptions before = AppState.viewOptions;
            if (chance(50)) {
                log(std::string("menu Ver ") + text + (enabled ? "" : " (disabled)"));
                if (enabled) a->trigger();
            } else {
                // The keys a user presses: Alt+V opens "Ver", the entry's letter chooses it.
                const char letter = *(std::strchr(text, '&') + 1);
                log(std::string("keys Alt+V, ") + letter + (enabled ? "" : " (disabled)"));
                QTest::keyClick(keyTarget(), Qt::Key_V, Qt::AltModifier);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return fail("Alt+V opens no menu");
                const int key =
                    Qt::Key_A + (std::tolower(static_cast<unsigned char>(letter)) - 'a');
                QTest::keyClick(menu, static_cast<Qt::Key>(key));
                if (QApplication::activePopupWidget() == menu)
                    QTest::keyClick(menu, Qt::Key_Escape);
                QTest::qWait(20); // the focus rule after the menu
                // Test platform: the closed menu is left the active window, where a desktop's
                // window system gives the activation back to the window it belongs to.
                if (QApplication::activeWindow() != &main->window()) {
                    main->window().activateWindow();
                    if (!QTest::qWaitForWindowActive(&main->window()))
                        return fail("the main window does not become active after its menu");
                }
            }
            const int changed = (before.axisNumbers != AppState.viewOptions.axisNumbers) +
                                (before.grid != AppState.viewOptions.grid) +
                                (before.noGlasses != AppState.viewOptions.noGlasses) +
                                (before.keepConstruction != AppState.viewOptions.keepConstruction);
            if (changed != (enabled ? 1 : 0))
                fail(std::string("the entry ") + text + " changed " + std::to_string(changed) +
                     " options");
            if (!AppState.viewOptions.keepConstruction && AppState.curveDrawn &&
                AppState.constructionKept)
                fail("a construction still kept with the choice off");
            break;
        }
        case 0: { // Ctrl + wheel, in notches or small steps
            static const int deltas[] = {120, -120, 40, -40, 240, -360};
            const QPoint at = somewhereOnArea();
            const int d = pick(deltas);
            log("ctrl+wheel " + std::to_string(d) + " at " + std::to_string(at.x()) + "," +
                std::to_string(at.y()));
            sendAreaWheel(area(), QPointF(at), d);
            break;
        }
        case 1: { // a drag over the picture: pans a plane curve, turns a space curve
            QPoint at = somewhereOnArea();
            std::string line =
                "drag on the picture " + std::to_string(at.x()) + "," + std::to_string(at.y());
            QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, at);
            for (int n = 1 + roll(4); n > 0; --n) {
                at += QPoint(roll(81) - 40, roll(81) - 40);
                line += " " + std::to_string(at.x()) + "," + std::to_string(at.y());
                QTest::mouseMove(area(), at);
            }
            QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, at);
            log(line);
            break;
        }
        case 2: { // the zoom keys
            const bool in = chance(50);
            log(in ? "key Ctrl++" : "key Ctrl+-");
            QTest::keyClick(keyTarget(), in ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
            break;
        }
        case 3:
            log("key Ctrl+0");
            QTest::keyClick(keyTarget(), Qt::Key_0, Qt::ControlModifier);
            break;
        case 4:
            log(std::string("menu Vista inicial") +
                (pictureMenuEntry("Vista inicial") ? "" : " (disabled)"));
            break;
        default: { // the play, from the space bar or the menu, to its end or stopped
            noteInvolute();
            const bool fromMenu = chance(50);
            if (fromMenu) {
                log(std::string("menu Animar") + (pictureMenuEntry("Animar") ? "" : " (disabled)"));
            } else if (qobject_cast<QAbstractButton*>(keyTarget())) {
                // The window is active after every dialog, so with an implicit curve the keys
                // reach the control that kept the focus: the space bar would press that
                // button, which the clicks of the model already do.
                log("key Space (a button has the focus: not pressed)");
            } else {
                // The space bar plays only on the scrollbar; on a button it would press it.
                if (keyTarget() != bar()) {
                    log("key Space (the scrollbar has not the focus)");
                    changesPicture = false;
                    return;
                }
                log("key Space");
                QTest::keyClick(keyTarget(), Qt::Key_Space);
            }
            if (!main->animating()) {
                changesPicture = false; // nothing played: nothing may have changed
                return;
            }
            changesPicture = false; // the end of the play leaves the picture as it was
            QElapsedTimer clock;
            clock.start();
            const int stopAfter = chance(50) ? roll(120) : 100000;
            while (main->animating() && clock.elapsed() < stopAfter && clock.elapsed() < 5000)
                QTest::qWait(5);
            if (main->animating()) {
                const int how = roll(3);
                log(how == 0   ? "  stopped by a key"
                    : how == 1 ? "  stopped by a click"
                               : "  stopped by the wheel");
                if (how == 0)
                    QTest::keyClick(keyTarget(), Qt::Key_Down);
                else if (how == 1)
                    QTest::mouseClick(area(), Qt::RightButton, Qt::NoModifier, somewhereOnArea());
                else
                    sendWheel(bar(), 120);
                if (main->animating()) fail("the play goes on after a key, a click or the wheel");
            } else {
                log("  played to the end");
            }
            break;
        }
        }
    }

    // --- The windows beside the main one. ---

    // The main window active again once a window beside it has closed, as the window system
    // (and the user) make it.
    void backToMain() {
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != &main->window()) {
            main->window().activateWindow();
            if (!QTest::qWaitForWindowActive(&main->window()))
                fail("the main window does not become active after a window beside it");
        }
    }

    void windowAction(bool wasOpen) {
        letGoOfWhatIsHeld();
        if (wasOpen) QTest::qWait(40);
        if (chance(60)) {
            // "Curvatura y torsión": a click or a drag on a graph is a scroll action that ends
            // when the button is let go; "Máximo" and "Mínimo" end at once.
            noteInvolute();
            GraphsWindow* w = showGraphsWindow(*main);
            QWidget* view = w->graphView();
            std::string line = "window Curvatura y torsión";
            if (view->isVisible() && chance(70)) {
                QPoint at(roll(view->width()), roll(view->height()));
                line += " press " + std::to_string(at.x()) + "," + std::to_string(at.y());
                QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
                for (int n = roll(4); n > 0; --n) {
                    at += QPoint(roll(121) - 60, roll(21) - 10);
                    line += " " + std::to_string(at.x()) + "," + std::to_string(at.y());
                    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)),
                                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(view, &move);
                }
                QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
            } else if (view->isVisible()) {
                const bool highest = chance(50);
                line += highest ? " Máximo" : " Mínimo";
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (b->text() == QString::fromUtf8(highest ? "&Máximo" : "M&ínimo"))
                        QTest::mouseClick(b, Qt::LeftButton);
            }
            log(line);
            if (view->isVisible() && w->pointSample() >= 0 &&
                w->markerX() !=
                    std::rint(graphX(w->layout(),
                                     w->data().s[static_cast<std::size_t>(w->pointSample())])))
                fail("the line of the point is not at the point's sample");
            w->close();
        } else {
            // "Ejemplos": a row chosen with the keyboard and drawn with Return.
            ExamplesWindow* w = showExamples(*main);
            QTreeWidget* t = w->table();
            QTreeWidgetItem* group = t->topLevelItem(roll(t->topLevelItemCount()));
            QTreeWidgetItem* item = group->child(roll(group->childCount()));
            log("window Ejemplos: " + item->text(0).toStdString());
            t->setCurrentItem(item);
            changesPicture = true;
            expectingModal = false; // an example draws with no box
            QTest::keyClick(t, Qt::Key_Return);
            if (!AppState.curveDrawn)
                fail("the example " + item->text(0).toStdString() + " is not drawn");
            checkAcceptedKind();
            w->close();
        }
        backToMain();
    }

    void mainAction() {
        static const int kinds[] = {105, 107, 108, 109, 112, 113, 114};
        static const int constructions[] = {126, 127, 128, 129};
        const int r = roll(100);
        if (r < 45) {
            scrollAction();
        } else if (r < 60) {
            const int k = pick(kinds);
            click(k, "kind " + std::to_string(k));
        } else if (r < 70) {
            const int c = pick(constructions);
            click(c, "construction " + std::to_string(c));
        } else if (r < 83) {
            // Kind 109 needs a pick, which takes a second: rarely.
            if (AppState.selectedKind == kPlaneField && chance(85)) click(105, "kind 105");
            accepted = false;
            click(Main::kShowFormulas, "Ver Funciones");
            if (accepted) checkAcceptedKind();
        } else if (r < 88) {
            click(Main::kAbout, "About...");
        } else if (r < 91) {
            click(Main::kRescale, "Reescala");
        } else if (r < 93) {
            click(Main::kSave, "Grabar");
        } else if (r < 96) {
            parameterAction();
        } else {
            click(Main::kLoad, "Cargar");
        }
    }

    // The window "Parámetros" opened, its first slider dragged or stepped by keys and let go,
    // maybe a value typed, and the window closed: no box, and once the slider is let go no
    // mark and no readout, the picture exactly the one of the new curve.
    void parameterAction() {
        letGoOfWhatIsHeld(); // the user lets go of the scrollbar to reach the other window
        if (AppState.curveDrawn && !AppState.parameters[0].used && !AppState.parameters[1].used &&
            !AppState.parameters[2].used && chance(70)) {
            // Steps of a parameter the formulas do not use: the same curve computed again,
            // with the steps' marks, for every kind.
            log("p given to the curve shown");
            AppState.parameters[0].used = true;
        }
        ParameterWindow* w = showParameterWindow();
        QSlider* s = w ? w->slider(0)   ? w->slider(0)
                         : w->slider(1) ? w->slider(1)
                                        : w->slider(2)
                       : nullptr;
        // Closed, the main window is active again, as the window manager makes it.
        auto close = [&] {
            if (w) w->close();
            QCoreApplication::processEvents();
            main->window().activateWindow();
            applyFocusRule();
        };
        if (!s) {
            log("Parámetros (no parameter)");
            close();
            return;
        }
        changesPicture = true;
        if (chance(50)) {
            const int to = roll(201);
            log("Parámetros: drag to " + std::to_string(to));
            QTest::mousePress(s, Qt::LeftButton, {}, s->rect().center());
            s->setSliderPosition(to);
            QCoreApplication::processEvents();
            QTest::mouseRelease(s, Qt::LeftButton, {}, s->rect().center());
        } else {
            const Qt::Key k = chance(50) ? (chance(50) ? Qt::Key_Left : Qt::Key_Right)
                                         : (chance(50) ? Qt::Key_PageUp : Qt::Key_PageDown);
            log("Parámetros: key " + QKeySequence(k).toString().toStdString());
            s->setFocus();
            QTest::keyClick(s, k);
        }
        QCoreApplication::processEvents();
        if (chance(30)) {
            const char* v = pick(kLimits);
            log(std::string("Parámetros: value «") + v + "»");
            expectingModal = true; // a text that is no number has its box
            for (int i = 0; i < 3; ++i)
                if (QLineEdit* e = w->valueField(i)) {
                    typeInto(e, QString::fromUtf8(v));
                    QTest::keyClick(e, Qt::Key_Return);
                    break;
                }
            expectingModal = false;
        }
        QCoreApplication::processEvents();
        // "Conservar construcción" keeps the last construction by choice.
        if (AppState.constructionKept) {
            close();
            return;
        }
        if (AppState.movingMarksShown) fail("a parameter step left its marks");
        for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
            if (!main->window().controlText(id).empty())
                fail("readout " + std::to_string(id) + " shows «" + main->window().controlText(id) +
                     "» after a parameter step");
        if (AppState.curveDrawn) {
            const QImage shown = AppState.drawDC->image().copy();
            if (isPlaneKind(AppState.shownKind))
                drawPlaneView();
            else
                drawSpaceView();
            if (AppState.drawDC->image() != shown) fail("a parameter step left stray pixels");
        }
        close();
    }

    // --- The checks after every action. ---

    void fail(const std::string& what) {
        if (!failure.empty()) return;
        failure = what + " (kind checked " + std::to_string(AppState.selectedKind) + ", shown " +
                  std::to_string(AppState.shownKind) + ", construction " +
                  std::to_string(AppState.construction) + ", curve drawn " +
                  std::to_string(AppState.curveDrawn) + ")";
    }
    void checkAcceptedKind() {
        if (AppState.selectedKind != AppState.shownKind)
            fail("after an accepted Aceptar the kind checked is " +
                 std::to_string(AppState.selectedKind) + ", the kind shown " +
                 std::to_string(AppState.shownKind));
    }
    void check(bool scrollOpen) {
        if (!strayModal.empty()) fail("a window the model did not open: " + strayModal);
        if (QApplication::activeModalWidget()) fail("a modal window left open");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &main->window() && w->windowType() != Qt::ToolTip)
                fail("a window left open: " + std::string(w->metaObject()->className()));
        // Until the first scroll message the thumb stands at the bottom with scrollPos 255, as
        // the program starts; from then on it follows scrollPos.
        // The involute's first step re-expresses scrollPos on the scale of the samples (from
        // the parameter the typed limits give) and leaves the thumb where the user put it,
        // until the next scroll message.
        const int drift = bar()->value() - (255 - AppState.scrollPos);
        const bool startState =
            !thumbFollowed && bar()->value() == 255 && AppState.scrollPos == 255;
        const bool involuteDrift = involuteRan;
        if (drift == 0) thumbFollowed = true;
        if (drift == 0) involuteRan = false; // the thumb follows scrollPos again
        if ((!startState && !involuteDrift && drift != 0) ||
            bar()->sliderPosition() != bar()->value())
            fail("thumb at " + std::to_string(bar()->value()) + " with scrollPos " +
                 std::to_string(AppState.scrollPos));
        if (QApplication::overrideCursor()) fail("the hourglass is left up");
        if (!AppState.planeImplicit && !AppState.spaceImplicit &&
            QApplication::focusWidget() != bar())
            fail("the focus is not on the scrollbar");
        if (scrollOpen) return;
        // A construction kept at the end of the action stays with its readouts, by choice.
        if (AppState.constructionKept) {
            if (!AppState.viewOptions.keepConstruction) fail("a construction kept unasked");
            return;
        }
        if (AppState.drawDC->image() != drawBefore) {
            int differ = 0;
            for (int y = 0; y < drawBefore.height(); ++y)
                for (int x = 0; x < drawBefore.width(); ++x)
                    differ += drawBefore.pixel(x, y) != AppState.drawDC->image().pixel(x, y);
            if (const char* dump = std::getenv("TRAZOLA_SOAK_DUMP")) {
                drawBefore.save(QString(dump) + "-before.png");
                AppState.drawDC->image().save(QString(dump) + "-after.png");
            }
            fail("the drawing area differs after the action in " + std::to_string(differ) +
                 " pixels");
        }
        if (AppState.dialDC->image() != dialBefore) fail("the dial differs after the action");
        for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
            if (!main->window().controlText(id).empty())
                fail("readout " + std::to_string(id) + " shows «" + main->window().controlText(id) +
                     "»");
    }

    void run(unsigned long long seed, long long count) {
        rng.seed(seed);
        for (long long n = 0; n < count && failure.empty(); ++n) {
            const bool wasOpen = open;
            if (!wasOpen) {
                drawBefore = AppState.drawDC->image().copy();
                dialBefore = AppState.dialDC->image().copy();
            }
            const std::size_t logged = actions.size();
            const int what = roll(100);
            open = false;
            untouched = false;
            changesPicture = false;
            if (what < 50) {
                scrollAction();
            } else if (what < 62) {
                exploreAction(wasOpen);
            } else if (what < 65) {
                windowAction(wasOpen);
            } else {
                mainAction();
            }
            // The user never acts faster than the program takes its queued events.
            QCoreApplication::processEvents();
            if (untouched) open = open || wasOpen;
            if (actions.size() == logged) log("(nothing)");
            actions[logged] = std::to_string(n) + ": " + actions[logged];
            check(open || changesPicture);
            if (rssEvery > 0 && (n + 1) % rssEvery == 0)
                std::fprintf(stderr, "soak rss after %lld actions: %.1f MB\n", n + 1,
                             static_cast<double>(residentBytes()) / 1e6);
            if (!failure.empty()) {
                std::fprintf(
                    stderr,
                    "soak seed %llu: %s after action %lld\n"
                    "the shortest failing prefix, %lld actions (scripts/soak %llu %lld):\n",
                    seed, failure.c_str(), n, n + 1, seed, n + 1);
                for (const std::string& line : actions)
                    std::fprintf(stderr, "%s\n", line.c_str());
            }
        }
    }

    const bool verbose = envNumber("TRAZOLA_SOAK_VERBOSE", 0) != 0;
    // TRAZOLA_SOAK_RSS=N prints the resident memory every N actions.
    const long long rssEvery = static_cast<long long>(envNumber("TRAZOLA_SOAK_RSS", 0));
    QElapsedTimer progress;
    qint64 lastProgress = 0;
    std::mt19937_64 rng;
    QTimer poll;
    QTemporaryDir files;
    std::vector<std::string> actions;
    std::set<QWidget*> answering;
    std::string failure, strayModal;
    QImage drawBefore, dialBefore;
    Qt::Key heldKey = Qt::Key(0);
    bool mouseHeld = false;
    QPoint mouseAt;
    bool open = false, untouched = false, changesPicture = false, thumbFollowed = false;
    bool involuteRan = false;
    bool expectingModal = false, accepted = false;
};

TEST_F(Soak, RandomUseLeavesNothingBehind) {
    const unsigned long long seed = envNumber("TRAZOLA_SOAK_SEED", 20261222);
    const long long count = static_cast<long long>(envNumber("TRAZOLA_SOAK_ACTIONS", 2000));
    std::fprintf(stderr, "soak seed %llu, %lld actions\n", seed, count);
    run(seed, count);
    EXPECT_EQ(failure, "") << "seed " << seed;
}

} // namespace
