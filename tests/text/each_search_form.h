// SPDX-License-Identifier: MIT
#pragma once
// Runs a parameterised test once for each form of the searches: 16-byte vectors, and where the
// processor has AVX2 32-byte ones, with the usual runs and with runs short enough that the
// two-run scan meets the short texts of a test.
#include <gtest/gtest.h>

#include <cstddef>

#include "text/search_width.h"

namespace vq::test {

struct SearchForm {
  detail::SearchWidth width;
  std::size_t run;
  const char* name;
};

inline constexpr SearchForm kSearchForms[] = {
    {detail::SearchWidth::k16, detail::kSearchRun, "Vectors16"},
    {detail::SearchWidth::k32, detail::kSearchRun, "Vectors32"},
    {detail::SearchWidth::k32, 64, "Vectors32Runs64"},
    {detail::SearchWidth::k32, 4096, "Vectors32Runs4096"},
};

class EachSearchForm : public testing::TestWithParam<SearchForm> {
 protected:
  void SetUp() override {
    detail::UseSearchForm(GetParam().width, GetParam().run);
    if (detail::CurrentSearchWidth() != GetParam().width) GTEST_SKIP() << "no AVX2 here";
  }
  void TearDown() override { detail::UseSearchForm(detail::SearchWidth::k32); }
};

inline std::string SearchFormName(const testing::TestParamInfo<SearchForm>& info) {
  return info.param.name;
}

}  // namespace vq::test

// The widths alone, for tests whose texts are not searched long enough for the runs to matter.
#define VQ_FOR_EACH_SEARCH_WIDTH(Fixture)                                                 \
  INSTANTIATE_TEST_SUITE_P(SearchWidths, Fixture,                                         \
                           testing::ValuesIn(test::kSearchForms, test::kSearchForms + 2), \
                           test::SearchFormName)

#define VQ_FOR_EACH_SEARCH_FORM(Fixture)                                                \
  INSTANTIATE_TEST_SUITE_P(SearchForms, Fixture, testing::ValuesIn(test::kSearchForms), \
                           test::SearchFormName)
