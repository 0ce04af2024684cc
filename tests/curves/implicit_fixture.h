// The fixture of the implicit tracer tests: formulas compiled and checked as the entry dialogs
// check them (which marks the constant powers), and the branches of a traced curve.
#pragma once

#include "formula/fast.h"
#include "sampler_fixture.h"

#include <cstdlib>
#include <string_view>
#include <vector>

class ImplicitTest : public SamplerTest {
  protected:
    static CompiledFormula checked(std::string_view text, std::string_view letters) {
        CompiledFormula f = compiled(text);
        EXPECT_TRUE(checkVariables(f, letters)) << text;
        return f;
    }
    // The index ranges [first, last] of the pieces of a sequence 1..count whose pen flags are
    // read by `pen`: a piece starts at every sample whose flag is 0.
    struct Piece {
        int first, last;
        int size() const { return last - first + 1; }
    };
    template <typename PenOf> static std::vector<Piece> piecesOf(int count, PenOf pen) {
        std::vector<Piece> pieces;
        for (int i = 1; i <= count; ++i) {
            if (pen(i) == 0 || pieces.empty())
                pieces.push_back({i, i});
            else
                pieces.back().last = i;
        }
        return pieces;
    }
    // The drawing area of the fixture's surfaces: 504 + 591 pixels.
    static constexpr int kPixelSum = 504 + 591;
};
