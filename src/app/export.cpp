/*
 * Runs the main dialog without showing it to turn one stored pair into one output file, sending
 * message boxes to a stream and reporting the result as an exit code.
 */
#include "app/export.h"

#include "app/commandline.h"
#include "app/dataexport.h"
#include "app/maindialog.h"
#include "app/picturesave.h"
#include "files/files.h"
#include "platform/messages.h"
#include "state/state.h"

#include <QFile>

int exportCurve(const std::string& curve, const std::string& output, std::ostream& err) {
    bool failed = false;
    // Installed before the dialog is built, so that messages from its start are caught too.
    // simplified() folds line breaks into spaces, which keeps each message on one line.
    platform::setMessageBoxRecorder([&](const platform::MessageBoxCall& box) {
        failed = true;
        err << "trazola: " << box.text.simplified().toStdString() << "\n";
    });
    AppState.selectedKind = kPlaneParametric;
    AppState.construction = kFrenetFrame;
    int code = 1;
    {
        MainDialog main;
        main.start();
        // The load of "Cargar", but a script's export does not go into the recent curves.
        if (loadCurve(curve) && AppState.curveDrawn && !failed) {
            std::string why;
            if (exportFormatOf(output) == ExportFormat::Csv)
                why = writeCurveSamples(output);
            else
                why = writePicture(QFile::decodeName(QByteArray::fromStdString(output)));
            if (why.empty())
                code = 0;
            else
                err << "trazola: no se ha podido escribir " << why << "\n";
        }
    }
    // The recorder holds references to this function's locals, so it must be removed before they
    // go.
    platform::setMessageBoxRecorder({});
    return code;
}
