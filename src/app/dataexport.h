// "Exportar datos…": the samples of the curve shown written as a CSV file (files/csvexport.h).
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

// Writes the CSV of the curve shown to `path` (bytes, as the system takes them) through the
// one writer (files/fileio.h), which may not overwrite the files of `readFrom`. Returns an
// empty text, or "<printable path>: <reason>".
std::string writeCurveSamples(const std::string& path,
                              const std::vector<std::string>& readFrom = {});

// The chooser of "Exportar datos…", set up but not shown: Qt's own dialog titled "Exportar
// datos", filter "Datos CSV (*.csv)", ".csv" added to a name typed without one, asking before it
// replaces a file, opening in the folder last used for data (else the curves' folder, else
// the current directory), with the name "curva.csv".
std::unique_ptr<QFileDialog> makeDataChooser(QWidget* owner);

// With a curve drawn: the chooser, then the file; a failure is told in a box with the
// system's reason. Without a curve: error 21, as "Grabar".
void exportDataWithChooser();
