// "Exportar datos…": the samples of the curve shown written as a CSV file (files/csvexport.h).
#pragma once

#include <QString>
#include <memory>
#include <string>

class QFileDialog;
class QWidget;

// Writes the CSV of the curve shown to `path` (in the system's encoding), atomically. Returns
// an empty text, or "<path>: <the system's reason>".
std::string writeCurveSamples(const std::string& path);

// The chooser of "Exportar datos…", set up but not shown: Qt's own dialog titled "Exportar
// datos", filter "Datos CSV (*.csv)", ".csv" added to a name typed without one, asking before it
// replaces a file, opening in the folder last used for data (else the curves' folder, else
// the current directory), with the name "curva.csv".
std::unique_ptr<QFileDialog> makeDataChooser(QWidget* owner);

// With a curve drawn: the chooser, then the file; a failure is told in a box with the
// system's reason. Without a curve: error 21, as "Grabar".
void exportDataWithChooser();
