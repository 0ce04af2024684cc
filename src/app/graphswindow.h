// The window "Curvatura y torsión": the graphs of the curvature (and the torsion) of the curve
// shown against its arc length, the point of the scrollbar as a vertical line over them, and
// the data of that point. Not modal; it follows every change of the curve and of the point,
// and a click or a drag on a graph moves the point there.
#pragma once

#include "view/graphs.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <string>

class MainDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class GraphsView;

class GraphsWindow : public QWidget {
  public:
    GraphsWindow(MainDialog& main, QWidget* parent);
    ~GraphsWindow() override;

    const FrenetGraphData& data() const { return data_; }
    const GraphLayout& layout() const;
    // The drawing of the graphs, the surface it is drawn on and the line of the point.
    QWidget* graphView() const;
    const platform::Surface& surface() const;
    // The sample of the point, -1 when there are no graphs; the marker's screen x.
    int pointSample() const { return point_; }
    Extended markerX() const;
    // How many times the graphs were drawn (a step of the point draws none).
    int drawCount() const;

    // The text of "Datos del punto", as "Copiar" puts it on the clipboard.
    QString pointText() const { return text_; }
    // The Spanish line shown in place of the graphs, empty when they are shown.
    QString notice() const;

    // "Máximo" and "Mínimo": the point to the sample of the largest or smallest curvature.
    void goToHighest();
    void goToLowest();
    void copyPointData();
    // Writes the graphs to `path` (PNG, SVG or PDF by its extension); "" or "<path>: <why>".
    std::string saveGraphs(const QString& path);
    // "Guardar gráfica…": the chooser, then the file.
    void saveGraphsWithChooser();

    // The curve shown again, and the point again.
    void followCurve();
    void followPoint();

    // A press, a move with the button held, a release at (x, y) of the graph view.
    void pointerOnGraph(QPointF at, bool release);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void goToSample(int i);
    // The scroll position whose sample lies nearest by arc length to sample i.
    int positionOfSample(int i) const;

    MainDialog& main_;
    FrenetGraphData data_;
    GraphsView* view_ = nullptr;
    QLabel* notice_ = nullptr;
    QPlainTextEdit* dataBox_ = nullptr;
    QPushButton *highest_ = nullptr, *lowest_ = nullptr, *copy_ = nullptr, *save_ = nullptr;
    int point_ = -1;
    QString text_;
    bool pressed_ = false;
};

// Opens the window beside the main one, or raises it when it is open; returns it.
GraphsWindow* showGraphsWindow(MainDialog& main);
// The window when it is open, else null.
GraphsWindow* graphsWindow();

// The sample of the point of the scrollbar on the curve shown (as the constructions select it),
// -1 when no curve with Frenet data is shown.
int sampleOfPoint();
// The lines of "Datos del punto" for sample i of the curve shown, at arc length s ("t = …" to
// "B = (…)", those that apply to its kind), 6 significant digits, decimal point, true minus
// sign.
QString pointDataText(int i, Extended s);
