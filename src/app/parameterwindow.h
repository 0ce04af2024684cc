// The window "Parámetros": one row for each parameter (p, q, r) that the curve shown uses, with
// its letter, a slider of 200 steps between its "mín" and "máx", and the fields of its value
// and range. Every change of a value computes the curve again and draws it in the view in
// force (app/parameters.h); while the slider moves the checked construction is drawn at the
// scrollbar's position, and when it is let go the marks vanish, as at the end of a scroll
// action. A refused value shows its reason in the window's status line, never in a box.
// "Animar parámetro" plays the parameter of the row last focused from mín to máx.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QGridLayout;

class ParameterWindow : public QWidget {
  public:
    explicit ParameterWindow(QWidget* parent);
    ~ParameterWindow() override;

    // The number of slider steps between mín and máx.
    static constexpr int kSteps = 200;
    // How long "Animar parámetro" takes from mín to máx (tests shorten it).
    void setPlayLength(int ms) { playLength_ = ms > 0 ? ms : 1; }

    // The widgets of parameter i (0 p, 1 q, 2 r), null when the curve does not use it.
    QSlider* slider(int i) const { return rows_[static_cast<std::size_t>(i)].slider; }
    QLineEdit* valueField(int i) const { return rows_[static_cast<std::size_t>(i)].value; }
    QLineEdit* minField(int i) const { return rows_[static_cast<std::size_t>(i)].min; }
    QLineEdit* maxField(int i) const { return rows_[static_cast<std::size_t>(i)].max; }
    QPushButton* playButton() const { return play_; }
    // The status line: the reason of a refused value, else empty.
    QString statusText() const;
    // How many times the curve has been computed by this window (steps merged count once).
    std::int64_t computations() const { return computations_; }
    bool playing() const { return playing_; }
    // Builds the rows again for the parameters the curve shown uses.
    void rebuildRows();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Row {
        QLabel* letter = nullptr;
        QSlider* slider = nullptr;
        QLineEdit* value = nullptr;
        QLineEdit* min = nullptr;
        QLineEdit* max = nullptr;
    };
    void sliderMoved(int i, int position);
    void valueTyped(int i);
    void rangeTyped(int i);
    void showValues(int i);
    void requestStep();
    void runStep();
    void endSteps();
    void recomputeNow();
    void showStatus(int code);
    void startPlay();
    void playTick();
    void stopPlay();
    void curveChanged();

    std::array<Row, 3> rows_{};
    QGridLayout* grid_ = nullptr;
    QLabel* none_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* play_ = nullptr;
    QTimer* stepTimer_ = nullptr; // merges the steps that arrive while one is computed
    QTimer* playTimer_ = nullptr;
    int focusedRow_ = 0;
    bool stepPending_ = false;
    bool stepsOpen_ = false; // steps with marks drawn, not ended yet
    bool ownChange_ = false; // the window's own notification of a new curve
    bool playing_ = false;
    int playLength_ = 8000;
    std::int64_t playStart_ = 0;
    std::int64_t computations_ = 0;
};

// Opens the window "Parámetros" beside the main window, or raises it when it is open, with the
// keyboard focus in the value field of its first parameter, the text selected. Returns it.
ParameterWindow* showParameterWindow();

// The window when it is open, else null.
ParameterWindow* parameterWindow();
