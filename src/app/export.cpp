/*
 * Runs one export through the ordinary main dialog: message boxes are diverted to the error stream
 * and also mark the load as failed, and the output's extension picks the samples or the picture
 * writer.
 */
#include "app/export.h"

#include "app/commandline.h"
#include "app/curveload.h"
#include "app/dataexport.h"
#include "app/maindialog.h"
#include "app/picturesave.h"
#include "files/curvefile.h"
#include "platform/messages.h"
#include "state/state.h"

#include <vector>

int exportCurve(const std::string& curve, const std::string& output, std::ostream& err) {
    bool failed = false;
    platform::setMessageBoxRecorder([&](const platform::MessageBoxCall& box) {
        failed = true;
        // simplified() folds line breaks, so a box of several lines still gives one line.
        err << "trazola: " << box.text.simplified().toStdString() << "\n";
    });
    AppState.selectedKind = kPlaneParametric;
    AppState.construction = kFrenetFrame;
    int code = 1;
    {
        // The inner block destroys the dialog while the recorder is still set, so a box raised on
        // closing also reaches `err`.
        MainDialog main;
        main.start();
        // The load of "Cargar", but a script's export does not go into the recent curves.
        if (loadAndShowCurve(curve) && AppState.curveDrawn && !failed) {
            // The output may not overwrite the pair it is made from.
            const CurveFileNames names = curveFileNames(curve);
            const std::vector<std::string> pair = {names.description, names.companion};
            const std::string why = exportFormatOf(output) == ExportFormat::Csv
                                        ? writeCurveSamples(output, pair)
                                        : writePicture(output, pair);
            if (why.empty())
                code = 0;
            else
                err << "trazola: no se ha podido escribir " << why << "\n";
        }
    }
    // The recorder holds references to `failed` and `err`, so it must go before they do.
    platform::setMessageBoxRecorder({});
    return code;
}
