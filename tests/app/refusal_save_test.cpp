// A refused "Aceptar" stores nothing typed: after it, "Cancelar" and "Grabar" save the pair of
// the curve shown, byte for byte, for every kind and every way of refusing (a limit that is no
// number, limits out of order, a formula that does not compile, a formula with a variable of
// another kind), whatever field comes first.
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "app/filechooser.h"
#include "files/files_fixture.h"
#include "state/state.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

namespace Param = ControlId::Param;
namespace Impl3D = ControlId::Impl3D;
namespace fs = std::filesystem;

struct Typing {
    const char* what;
    std::vector<std::pair<int, const char*>> fields; // id and text; the others as they open
};

// The refusals of FPARAM3D; `last` is the field of the kind's last formula, `other` a
// variable its kind does not allow.
std::vector<Typing> paramRefusals(int last, const char* other) {
    return {
        {"t0 is no number", {{Param::kLowerLimit, "2p"}, {Param::kUpperLimit, "1000000"}}},
        {"t1 is no number", {{Param::kLowerLimit, "-5"}, {Param::kUpperLimit, "1..2"}}},
        {"the limits reversed", {{Param::kLowerLimit, "1000000"}, {Param::kUpperLimit, "3"}}},
        {"the last formula does not compile",
         {{Param::kLowerLimit, "-7"}, {Param::kUpperLimit, "1000000"}, {last, "sin("}}},
        {"the last formula uses another variable",
         {{Param::kUpperLimit, "1000000"}, {Param::kFormula1, "t*t+1"}, {last, other}}},
    };
}

// The refusals of FIMPL2D and FIMPL3D; `last` is the field of the last formula.
std::vector<Typing> implicitRefusals(int last, bool space) {
    std::vector<Typing> r = {
        {"y from above y to", {{Impl3D::kYFrom, "1000000"}}},
        {"x from is no number", {{Impl3D::kXFrom, "-a"}, {Impl3D::kYTo, "1000000"}}},
        {"the last formula does not compile", {{Impl3D::kXTo, "1000000"}, {last, "x^2+("}}},
        {"the last formula uses t",
         {{Impl3D::kXFrom, "-1000000"}, {Impl3D::kFormulaF, "x^2+y^2-4"}, {last, "x+t"}}},
    };
    if (space) r.push_back({"z to is no number", {{Impl3D::kZFrom, "-9"}, {Impl3D::kZTo, "2pi+"}}});
    return r;
}

class RefusalSaveTest : public OpenDialogFixture {
  protected:
    void SetUp() override {
        OpenDialogFixture::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "trazola-refusal-XXXXXX");
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        setFileChooserRunner([this](ChooserPurpose) { return answer; });
    }
    void TearDown() override {
        setFileChooserRunner({});
        fs::remove_all(dir);
        OpenDialogFixture::TearDown();
    }
    // "Grabar" under `name` in the case's folder: the bytes of the description and the
    // companion.
    std::pair<std::string, std::string> save(const std::string& name) {
        answer = (dir / (name + ".tzl")).string();
        main->command(ControlId::Main::kSave);
        return {filetest::readBytes(dir / (name + ".tzl")),
                filetest::readBytes(dir / (name + ".~zl"))};
    }
    // Opens the entry dialog of the kind selected, without running its modal loop.
    void openEntry() {
        const CurveKind k = AppState.selectedKind;
        if (k == kPlaneImplicit || k == kSpaceImplicit) {
            proc = std::make_unique<ImplicitEntryDialog>(k == kSpaceImplicit);
            openDialog(k == kSpaceImplicit ? "FImpl3D" : "FImpl2D", proc.get());
        } else {
            proc = std::make_unique<ParamEntryDialog>();
            openDialog("FParam3D", proc.get());
        }
    }

    fs::path dir;
    std::optional<std::string> answer;
    std::unique_ptr<platform::DialogProcedure> proc;
};

TEST_F(RefusalSaveTest, ARefusedAceptarThenCancelarSavesThePairOfTheCurveShown) {
    struct KindCase {
        CurveKind kind;
        std::vector<Typing> refusals;
    };
    const KindCase kinds[] = {
        {kPlaneParametric, paramRefusals(Param::kFormula2, "x")},
        {kPlaneImplicit, implicitRefusals(Impl3D::kFormulaF, false)},
        {kPlaneCurvature, paramRefusals(Param::kFormula1, "y")},
        {kPlaneField, paramRefusals(Param::kFormula1, "t")},
        {kSpaceParametric, paramRefusals(Param::kFormula3, "z")},
        {kSpaceImplicit, implicitRefusals(Impl3D::kFormulaG, true)},
        {kSpaceCurvatureTorsion, paramRefusals(Param::kFormula2, "x")},
    };
    int n = 0;
    for (const KindCase& k : kinds) {
        SCOPED_TRACE(k.kind);
        filetest::computeCurveOfKind(k.kind);
        ASSERT_TRUE(AppState.curveDrawn);
        const auto before = save("before" + std::to_string(k.kind));
        ASSERT_FALSE(before.first.empty());
        ASSERT_FALSE(before.second.empty());
        std::array<const FormulaNode*, 4> trees{};
        for (int i = 1; i <= 3; ++i)
            trees[i] = AppState.compiledFormula[i].root.get();
        for (const Typing& t : k.refusals) {
            SCOPED_TRACE(t.what);
            openEntry();
            for (const auto& [id, text] : t.fields)
                type(id, text);
            boxes.clear();
            dialog->command(1);
            ASSERT_FALSE(dialog->ended());
            EXPECT_EQ(boxes.size(), 1u);
            dialog->command(0);
            ASSERT_TRUE(dialog->ended());
            dialog.reset();
            EXPECT_EQ(save("after" + std::to_string(n++)), before);
            for (int i = 1; i <= 3; ++i) // the compiled slots are the curve's too
                EXPECT_EQ(AppState.compiledFormula[i].root.get(), trees[i]) << i;
        }
    }
}

// The refused texts are not lost: the next entry dialog shows them until a curve is accepted.
TEST_F(RefusalSaveTest, TheRefusedFormulasReappearUntilACurveIsAccepted) {
    filetest::computeCurveOfKind(kPlaneParametric);
    openEntry();
    type(Param::kFormula2, "sin(");
    dialog->command(1);
    dialog->command(0);
    openEntry();
    EXPECT_EQ(field(Param::kFormula1), "cos(t)");
    EXPECT_EQ(field(Param::kFormula2), "sin(");
    EXPECT_EQ(AppState.formulaText[2], "sin(2*t)");
    type(Param::kFormula2, "sin(3*t)");
    dialog->command(1);
    ASSERT_TRUE(dialog->ended());
    EXPECT_EQ(AppState.formulaText[2], "sin(3*t)");
    openEntry();
    EXPECT_EQ(field(Param::kFormula2), "sin(3*t)");
}

} // namespace
