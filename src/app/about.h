// The credits dialog: it closes only through "Continuar".
#pragma once

#include "platform/dialog.h"

class AboutDialog : public platform::DialogProcedure {
  public:
    // Runs the dialog modally over `owner`.
    void run(QWidget* owner);
    bool init() override;
    void command(int id) override;
};
