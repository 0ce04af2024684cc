// The fixture of the sampler tests: compiler tables ready, surfaces made so that the
// finishing pass can fit the view.
#pragma once

#include "common/fixture.h"
#include "formula/formula.h"

#include <string_view>

class SamplerTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        initCompilerTables();
        makeSurfaces();
    }
    static CompiledFormula compiled(std::string_view text) {
        CompiledFormula f;
        EXPECT_EQ(compileFormula(text, f).code, 0) << text;
        return f;
    }
};
