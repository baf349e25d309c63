// The equivalent-conductivity and transformation dialogs, built but not
// shown: their entries, titles and the recomputation after an edit.
#include "app/gui/param_dialogs.h"

#include <gtest/gtest.h>

#include "app/project/transformation.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

double at(const ci::ParameterMap& m, const char* key) { return ci::parameter_value<double>(key, m); }

TEST(LambdaEqDlg, ComputesOnOpeningAndAfterEveryEdit) {
  const ci::ParameterMap kept{{"u", 1.0}, {"Rsi", 0.13}, {"Rse", 0.04}, {"s", 0.1}};
  auto* dlg = new LambdaEqDlg(nullptr, kept, nullptr);
  EXPECT_EQ(dlg->GetTitle(), "Equivalent conductivity");
  // With u = 1, RT = 1 / 1 = 1; less Rsi and Rse, Rt = 1 - 0.13 - 0.04 = 0.83; lambda = s / Rt =
  // 0.1 / 0.83, about 0.1205.
  EXPECT_NEAR(at(dlg->GetParameterMap(), "RT"), 1.0, 1e-12);
  EXPECT_NEAR(at(dlg->GetParameterMap(), "Rt"), 0.83, 1e-12);
  EXPECT_NEAR(at(dlg->GetParameterMap(), "lambda"), 0.1205, 5e-5);

  // A new U typed in: the panel's change function recomputes.
  ci::ParameterMap edited = dlg->GetParameterMap();
  // A zero u has no reciprocal: RT is expected as 0, which leaves Rt = 0 - 0.17 = -0.17, and
  // lambda comes out as 0, not as the negative quotient 0.1 / -0.17.
  edited["u"] = 0.0;
  dlg->ReplaceTopParameterMap(edited);
  // Called directly, the same method the change function runs.
  dlg->Compute();
  EXPECT_DOUBLE_EQ(at(dlg->GetParameterMap(), "RT"), 0.0);
  EXPECT_NEAR(at(dlg->GetParameterMap(), "Rt"), -0.17, 1e-12);
  EXPECT_DOUBLE_EQ(at(dlg->GetParameterMap(), "lambda"), 0.0);
  EXPECT_DOUBLE_EQ(at(kept, "u"), 1.0) << "the kept map changes only when the caller takes the result";
  dlg->Destroy();
}

TEST(TransformationDlg, SixVariantsWithFourDecimals) {
  auto* dlg = new TransformationDlg(nullptr);
  EXPECT_EQ(dlg->GetTitle(), "Transformation");
  const auto& variants = make_transformation_dialog_descriptors();
  ASSERT_EQ(variants.size(), 6u);
  // Goes through the entries of each variant, so one with another format fails; %.4f shows 0.5 as
  // 0.5000.
  for (const auto& v : variants)
    for (const auto& e : ci::parameter_value<std::vector<ci::ParameterMap>>("parameter_map", v))
      EXPECT_EQ(ci::parameter_value<std::wstring>("format", e), L"%.4f");
  // The checks above read the descriptor function's result; this one asks the dialog itself.
  EXPECT_FALSE(dlg->GetDescriptors().empty());
  dlg->Destroy();
}

}  // namespace
}  // namespace Ombrelquasite
