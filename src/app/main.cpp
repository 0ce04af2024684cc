// TRAZOLA: a program for studying the differential geometry of plane and space curves.
#include "app/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return runProgram();
}
