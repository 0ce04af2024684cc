// The dialog "Ejemplos": the gallery of classic curves as a table grouped under the seven
// kinds (name, what it shows, formulas, limits, parameters). Typing the first letters of a
// name selects it; a double click, Return or "Dibujar" draws it as "Aceptar" would. Not
// modal: it can stay open while the curves are tried one after another.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class MainDialog;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
struct ExampleCurve;

class ExamplesWindow : public QDialog {
  public:
    ExamplesWindow(MainDialog& main, QWidget* parent);

    QTreeWidget* table() const { return table_; }
    // The example of the selected row, or null (a kind's heading, or nothing selected).
    const ExampleCurve* selectedExample() const;
    // Selects the first example whose name starts with `prefix` (case and accents ignored);
    // false when none does.
    bool selectByPrefix(const QString& prefix);
    // Draws the selected example; false when none is selected or it was not drawn.
    bool drawSelected();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MainDialog& main_;
    QTreeWidget* table_ = nullptr;
    QLabel* description_ = nullptr; // what the current example shows, under the table
    QString typed_;                 // the letters typed so far
    QElapsedTimer typing_;          // since the last letter
};

// Opens the dialog beside the main window, or raises it when it is open; returns it.
ExamplesWindow* showExamples(MainDialog& main);
// The dialog when it is open, else null.
ExamplesWindow* examplesWindow();
