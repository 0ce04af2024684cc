// The formula entry dialogs opened by "Ver Funciones": FPARAM3D for the parametric and
// intrinsic kinds, FIMPL2D and FIMPL3D for the implicit kinds.
#pragma once

#include "platform/dialog.h"

#include <string>

// Formats a number with three decimals, minimum width 3 (0 shows as "0.000").
std::string formatLimit(long double v);

// FPARAM3D: x(t), y(t), z(t); Cur(t); Cur(x,y); Cur(t), Tor(t).
class ParamEntryDialog : public platform::DialogProcedure {
  public:
    void beforeMessage() override;
    bool init() override;
    void command(int id) override;

  private:
    void accept();
};

// FIMPL2D and FIMPL3D.
class ImplicitEntryDialog : public platform::DialogProcedure {
  public:
    explicit ImplicitEntryDialog(bool space);
    bool init() override;
    void command(int id) override;

  private:
    void accept();
    bool space_;
};

// "Cancelar" of every entry dialog: closes it, brings the kind selection back to the curve
// shown, re-applies the construction rules and the focus rule.
void cancelEntryDialog(platform::Dialog& d);

// Opens the entry dialog for AppState.selectedKind over `owner` and runs it modally.
void runEntryDialog(QWidget* owner);
