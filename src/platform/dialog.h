// Dialogs built from templates. A template is data (resources/dialogs.json): a name, a
// caption, a font, a position and size and a list of controls, all in dialog units. A dialog
// procedure (a class in src/app/) receives the initialisation and the commands; a dialog can be
// built, initialised and driven in a test without exec().
#pragma once

#include <memory>

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;

namespace platform {

class Surface;

enum class ControlKind { ScrollBar, Panel, Frame, BlackFrame, Radio, Static, Button, Edit };
enum class Align { Left, Centre, Right };

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    QString text;
    int x = 0, y = 0, w = 0, h = 0;
    Align align = Align::Left;
    bool autoScroll = false; // edit fields that scroll horizontally
};

struct DialogTemplate {
    QString name;
    QString caption;
    QString font;
    int pointSize = 10;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<ControlTemplate> controls;
};

// Makes the compiled-in resources (templates, icon, cursors) available; safe to call often.
void initResources();

// The template of that name (compared without regard to case); throws std::out_of_range for
// an unknown name.
const DialogTemplate& dialogTemplate(const QString& name);

class Dialog;

// What a dialog does with its messages. `init` runs once before the dialog is shown and
// returns true when the focus goes to the first control that takes it. `beforeMessage` runs at
// the start of every message (initialisation, command, repaint).
class DialogProcedure {
  public:
    virtual ~DialogProcedure() = default;
    virtual void beforeMessage() {}
    virtual bool init() = 0;
    virtual void command(int id) = 0;
    // The window frame's close button; the default does nothing.
    virtual void closeRequested() {}
    // The repaint of the dialog: when it is shown, and when asked through repaintNow().
    virtual void paint() {}
    Dialog* dialog = nullptr;
};

// A static black frame: a one-pixel black frame through which the dialog shows, until the
// program draws in it; from the first time the program asks for its Surface (surface() or
// resetSurface()) it shows that surface inside the frame. The surface has the control's size.
class SurfaceControl : public QWidget {
  public:
    explicit SurfaceControl(QWidget* parent);
    ~SurfaceControl() override;
    Surface& surface() {
        showSurface();
        return *surface_;
    }
    // Makes a fresh white surface of the control's size, shown from now on.
    void resetSurface();
    // Rebuilds the surface in place with `ratio` device pixels per logical pixel, white, with
    // its pen, raster mode and clip kept (pointers to it stay valid). False, and nothing
    // changes, when the surface has that ratio already.
    bool setDevicePixelRatio(double ratio);
    // How many times the control has asked for a repaint of what its surface changed: once per
    // turn of the event loop in which something was drawn, however many drawing calls it took.
    int repaintsAsked() const { return repaintsAsked_; }

  protected:
    // When the window moves to a screen of another scale, the surface follows it and the
    // dialog repaints, so the picture stays sharp.
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void showSurface();
    // A fresh white surface of the control's size, shown or not as before.
    void makeSurface();
    void watchSurface();
    void repaintChanged();
    std::unique_ptr<Surface> surface_;
    bool drawing_ = false;
    // The union of the boxes the surface changed since the last repaint asked for, and whether
    // that repaint is on its way.
    QRect changed_;
    bool repaintQueued_ = false;
    int repaintsAsked_ = 0;
};

class Dialog : public QDialog {
  public:
    // Builds every control of the template at its place; `owner` may be null.
    Dialog(const DialogTemplate& tpl, QWidget* owner);
    ~Dialog() override;

    const DialogTemplate& dialogTemplateData() const { return tpl_; }
    // The first control with that id in template order, or null.
    QWidget* control(int id) const;
    template <typename T> T* controlAs(int id) const { return dynamic_cast<T*>(control(id)); }

    // Dialog units to pixels: horizontal unit = average width of "A..Za..z" / 4,
    // vertical unit = font height / 8.
    int unitsToPixelsX(int du) const;
    int unitsToPixelsY(int du) const;
    int baseUnitX() const { return baseX_; }
    int baseUnitY() const { return baseY_; }

    // Texts in Windows-1252. Edit fields hand back at most `limit` - 1 characters.
    void setControlText(int id, const std::string& text1252);
    std::string controlText(int id, int limit = 200) const;
    // The tooltip of every control with that id (a frame and its title may share one).
    void setControlToolTip(int id, const QString& text);
    void setControlEnabled(int id, bool enabled);
    bool isControlEnabled(int id) const;
    // Checks `id` and unchecks every other radio button whose id lies in first..last.
    void checkRadioButton(int first, int last, int id);
    bool isChecked(int id) const;
    void focusControl(int id);
    // Gives the keyboard focus to control `id` and, for an edit field, selects its whole text,
    // so what the user types next replaces it: where a refused "Aceptar" sends the user once
    // the error box is closed.
    void focusAndSelect(int id);

    // Installs the procedure (not owned), runs beforeMessage + init and places the focus.
    void start(DialogProcedure* proc);
    // Delivers a command as a click of control `id` would.
    void command(int id);
    // Ends the dialog with a result; exec() then returns it.
    void end(int result);
    // Whether Enter delivers command 1 (the entry dialogs' "Aceptar"); off for a dialog whose
    // command 1 would end the program.
    void setEnterSendsCommand1(bool on) { enterSendsOk_ = on; }
    bool ended() const { return ended_; }
    int endResult() const { return result_; }
    // start() then exec(); returns the result given to end().
    int run(DialogProcedure* proc);
    // Puts `bar` (a menu bar) across the top of the dialog: every control moves down by the
    // bar's height, keeping its place relative to the others, and the dialog grows by as much.
    void placeMenuBar(QWidget* bar);

    // Runs the procedure's repaint at once (the paint event runs it just after painting).
    void repaintNow();

  protected:
    bool event(QEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    DialogTemplate tpl_;
    std::vector<std::pair<int, QWidget*>> controls_;
    DialogProcedure* proc_ = nullptr;
    int baseX_ = 6, baseY_ = 16;
    bool ended_ = false;
    bool paintPending_ = false;
    bool enterSendsOk_ = true;
    int result_ = 0;
};

} // namespace platform
